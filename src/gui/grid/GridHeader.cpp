/*
 * Provides a horizontal header that paints each section's frame through the style but draws its
 * own bold title and, where the column has one, a 16-pixel picture at the right end (centred in
 * column 0). Pictures come from the desktop theme or are drawn, and are cached once per name for
 * all headers. On mouse release the position and modifiers are recorded before the base handler
 * emits `sectionClicked`; `handleSectionClicked` then reports either a picture click or a title
 * click. `mouseDown_` lets the view tell a user's drag from other resizes.
 */
#include "grid/GridHeader.h"

#include "table/GridModel.h"
#include "table/ResultsTable.h"

#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace tessaly::gui {
namespace {

// This padding is used on both sides of the title and is counted twice in
// `sectionSizeFromContents`.
constexpr int kTextMargin = 4;

// Draws the fallback artwork on a 16-pixel grid; a name it does not know yields a fully
// transparent pixmap.
QPixmap drawPicture(const QString& name) {
  const int s = GridHeader::kPictureSize;
  QPixmap pm(s, s);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x40, 0x40, 0x40);
  p.setPen(QPen(ink, 1.5));
  if (name == QLatin1String("checkbox")) {
    p.drawRoundedRect(QRectF(2.5, 2.5, s - 5, s - 5), 2, 2);
    QPainterPath tick;
    tick.moveTo(5, 8.5);
    tick.lineTo(7.5, 11);
    tick.lineTo(11.5, 5);
    p.drawPath(tick);
  } else if (name == QLatin1String("search")) {
    p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
  } else if (name == QLatin1String("sort_down")) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF tri[3] = {QPointF(3, 5), QPointF(13, 5), QPointF(8, 12)};
    p.drawPolygon(tri, 3);
  } else if (name == QLatin1String("sort_up")) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF tri[3] = {QPointF(3, 12), QPointF(13, 12), QPointF(8, 5)};
    p.drawPolygon(tri, 3);
  }
  return pm;
}

// Maps to standard icon theme names; an empty result means the picture is always drawn.
QString themeName(const QString& name) {
  if (name == QLatin1String("search")) return QStringLiteral("edit-find");
  if (name == QLatin1String("sort_down")) return QStringLiteral("view-sort-ascending");
  if (name == QLatin1String("sort_up")) return QStringLiteral("view-sort-descending");
  return {};  // no theme has a fitting "check all" picture; ours is drawn
}

}  // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  // With sections fixed in place, a logical index is the table column everywhere in this class.
  setSectionsMovable(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // `sectionSizeFromContents` returns the same height, so sections never ask for more.
  setFixedHeight(kHeight);
  connect(this, &QHeaderView::sectionClicked, this, &GridHeader::handleSectionClicked);
}

QPixmap GridHeader::picture(const QString& name) {
  // The cache lives for the whole process and is shared by every header; the first result for a
  // name is what all later calls return.
  static QHash<QString, QPixmap> made;
  auto it = made.find(name);
  if (it != made.end()) return *it;
  QPixmap pm;
  const QString theme = themeName(name);
  // A theme may list an icon and still give a null pixmap, so the drawn picture remains the
  // fallback.
  if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) pm = QIcon::fromTheme(theme).pixmap(kPictureSize, kPictureSize);
  if (pm.isNull()) pm = drawPicture(name);
  made.insert(name, pm);
  return pm;
}

const ResultsTable* GridHeader::table() const {
  // A model that is not a `GridModel` has no table, so its header shows no pictures.
  const auto* m = qobject_cast<const GridModel*>(model());
  return m ? m->table() : nullptr;
}

QString GridHeader::pictureFor(int col) const {
  const ResultsTable* t = table();
  if (!t || col < 0 || col >= t->colCount()) return {};
  if (col == 0) return QStringLiteral("checkbox");
  const int tag = t->colTag(col);
  if (tag == TagNone || tag == TagImage) return {};
  return t->headerPicture(col);
}

QRect GridHeader::pictureRectIn(const QRect& section, int col) const {
  // A section narrower than the picture shows none, so any click on it counts as a title click.
  if (pictureFor(col).isEmpty() || section.width() < kPictureSize) return {};
  const int y = section.top() + (section.height() - kPictureSize) / 2;
  // The check-box column is just wide enough for its picture; others keep it at the right end.
  const int x = col == 0 ? section.left() + (section.width() - kPictureSize) / 2
                         : section.right() - kPictureSize - 3;
  return QRect(x, y, kPictureSize, kPictureSize);
}

QRect GridHeader::pictureRect(int col) const {
  if (col < 0 || col >= count() || isSectionHidden(col)) return {};
  // Positions are in header coordinates, the same ones click positions use.
  return pictureRectIn(QRect(sectionViewportPosition(col), 0, sectionSize(col), height()), col);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  // Text, icon and sort arrow are removed so the style draws only the section frame; the title and
  // picture are drawn below.
  opt.text.clear();
  opt.icon = QIcon();
  opt.sortIndicator = QStyleOptionHeader::None;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

  const QRect pic = pictureRectIn(rect, logicalIndex);
  QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
  // The title stops 2 pixels short of the picture.
  if (!pic.isNull()) textRect.setRight(pic.left() - 2);

  const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  painter->save();
  QFont bold = font();
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(palette().color(QPalette::ButtonText));
  if (textRect.width() > 0 && !title.isEmpty()) {
    const QString shown = QFontMetrics(bold).elidedText(title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  if (!pic.isNull()) painter->drawPixmap(pic, picture(pictureFor(logicalIndex)));
  painter->restore();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
  QFont bold = font();
  bold.setBold(true);
  const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  int w = QFontMetrics(bold).horizontalAdvance(title) + 2 * kTextMargin;
  // A picture adds 21 pixels; for example, a 60-pixel title needs 60 + 8 + 21 = 89.
  if (!pictureFor(logicalIndex).isEmpty()) w += kPictureSize + 5;
  return QSize(w, kHeight);
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
  mouseDown_ = true;
  QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
  // sectionClicked is emitted from inside the base handler; remember where and how it happened.
  releasePos_ = e->position().toPoint();
  releaseModifiers_ = e->modifiers();
  QHeaderView::mouseReleaseEvent(e);
  // The flag is cleared only after the base handler, so resizes made while the button is still
  // down count as a drag; `mouseReleased` then lets the view save once.
  mouseDown_ = false;
  Q_EMIT mouseReleased();
}

void GridHeader::handleSectionClicked(int col) {
  const QRect pic = pictureRect(col);
  // `releasePos_` was set just before the base release handler emitted this signal.
  if (!pic.isNull() && pic.contains(releasePos_)) {
    // The anchor is the section's left edge at the header's bottom, converted to screen
    // coordinates.
    const QPoint anchor = mapToGlobal(QPoint(sectionViewportPosition(col), height()));
    Q_EMIT pictureClicked(col, anchor);
    return;
  }
  // Shift is read as it was at release time.
  Q_EMIT titleClicked(col, releaseModifiers_.testFlag(Qt::ShiftModifier));
}

}  // namespace tessaly::gui
