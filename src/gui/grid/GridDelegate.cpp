/*
 * Paints each cell by reading the `ResultsTable` directly, mapping view rows to table rows through
 * the model. Painting goes in layers: a filter or row colour fill, a selection highlight that is
 * semi-transparent over a colour, a centred check box in column 0, a picture through
 * `GridPictureCache`, and then text that is either plain (elided or wrapped) or marked up through
 * `QTextLayout`. `sizeHint` measures the visible text so columns can be fitted to content.
 * `editorEvent` turns left clicks and Space on a column 0 check box into `checkBoxClicked` and
 * leaves the toggling to whoever listens.
 */
#include "grid/GridDelegate.h"

#include "core/Texts.h"
#include "grid/GridPictureCache.h"
#include "table/GridModel.h"
#include "table/ResultsTable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace tessaly::gui {
namespace {

// This padding is left on each side of the text and is counted twice in `sizeHint`.
constexpr int kHMargin = 3;

// Picture columns are recognised by their title in row 0.
bool isPictureColumn(const ResultsTable& t, int col) {
  const QString& title = t.cell(col, 0);
  return title == QLatin1String("Image") || title == QLatin1String("Chart");
}

}  // namespace

GridDelegate::GridDelegate(GridModel* model, GridPictureCache* pictures, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), pictures_(pictures) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ResultsTable* t = model_->table();
  const int col = index.column();
  // A negative table row means the view row has no table row, so nothing is painted.
  const int row = model_->mapToTableRow(index.row());
  if (!t || row < 0) return;
  const QRect r = option.rect;
  const bool selected = option.state.testFlag(QStyle::State_Selected);

  // Read straight from the table: the roles box every value into a QVariant, and this runs for
  // every visible cell on every repaint.
  quint32 bg = 0;
  // A filtered column's light green wins over the row colour; column 0 never takes the row colour.
  // A value of 0 means no fill.
  if (t->hasActiveFilter() && t->isColumnFiltered(col)) bg = myLightGreen;
  else if (col > 0) bg = t->rowColor(row);
  if (bg) painter->fillRect(r, QColor::fromRgba(bg));
  if (selected) {
    QColor hl = option.palette.color(QPalette::Active, QPalette::Highlight);
    // Alpha 150 of 255 lets the fill underneath show through the highlight.
    if (bg) hl.setAlpha(150);  // keep the row or filter colour readable under the selection
    painter->fillRect(r, hl);
  }

  if (col == 0) {
    // The cell's text is the row's hidden data: never shown, only the check box.
    if (!t->hasCheckBox(row)) return;
    QStyleOptionViewItem box(option);
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const int s = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w);
    // The box is centred in the cell; for example, a 24-wide cell and a 13-pixel indicator put its
    // left edge 5 pixels in.
    box.rect = QRect(r.left() + (r.width() - s) / 2, r.top() + (r.height() - s) / 2, s, s);
    // The focus frame is dropped and the box is always drawn enabled, whatever the view's state.
    box.state = (option.state & ~QStyle::State_HasFocus) | QStyle::State_Enabled;
    box.state |= t->isChecked(row) ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    return;
  }

  const QString picture = t->cellPicture(col, row);
  if (!picture.isEmpty()) {
    QRect target = r;
    // In picture columns the picture fills the whole cell, because the cache scales it with its
    // aspect ratio ignored.
    if (!isPictureColumn(*t, col)) {
      // Pictures outside the picture columns keep their shape, fitted to the row.
      const QImage src = t->pictures().image(picture);
      // For example, a 200×100 source in a 40×30 cell becomes 40×20, drawn at the cell's top-left.
      if (!src.isNull()) target.setSize(src.size().scaled(r.size(), Qt::KeepAspectRatio));
    }
    // The device pixel ratio is passed so the cached pixmap is scaled in device pixels and stays
    // sharp on high-density screens.
    const QPixmap pm = pictures_->pixmap(t->pictures(), picture, target.size(), painter->device()->devicePixelRatioF());
    if (!pm.isNull()) painter->drawPixmap(target.topLeft(), pm);
  }
  // Picture columns keep data of their own in their text (a trend's series): not for the eye.
  if (t->colTag(col) == TagNone) return;

  // On a coloured fill the ink is always black, and selection does not switch it, because the
  // highlight over a fill is semi-transparent.
  QColor ink = bg ? QColor(Qt::black) : option.palette.color(QPalette::Text);
  if (selected && !bg) ink = option.palette.color(QPalette::Active, QPalette::HighlightedText);
  paintText(painter, option, col, row, ink, selected);
}

void GridDelegate::paintText(QPainter* painter, const QStyleOptionViewItem& option, int col, int row,
                             const QColor& ink, bool selected) const {
  const ResultsTable* t = model_->table();
  const QRect box = option.rect.adjusted(kHMargin, 1, -kHMargin, -1);
  // A cell narrower than its two margins gets no text.
  if (box.width() <= 0) return;
  const bool wrap = t->colWordWrap(col);
  const auto markup = t->markup(col, row);
  painter->save();
  // The clip keeps wrapped lines and extra layout lines inside the cell.
  painter->setClipRect(option.rect);
  painter->setFont(option.font);

  if (!markup) {
    const QString& text = t->cell(col, row);
    if (!text.isEmpty()) {
      painter->setPen(ink);
      if (wrap) {
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
      } else {
        const QString line = option.fontMetrics.elidedText(text, Qt::ElideRight, box.width());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
      }
    }
    painter->restore();
    return;
  }

  // Rendered markup: the spans were found when the cell was written; only layout happens here.
  QList<QTextLayout::FormatRange> formats;
  // Ranges are placed as if `markup->visible` were the spans' texts joined in order; `at` is the
  // running offset.
  int at = 0;
  const QColor link = option.palette.color(QPalette::Link);
  for (const CellSpan& s : markup->spans) {
    QTextLayout::FormatRange fr;
    fr.start = at;
    fr.length = int(s.text.size());
    at += fr.length;
    // Selected link spans keep the pen's ink instead of the link colour.
    if (!s.link.isEmpty() && !selected) fr.format.setForeground(link);
    // An explicit span colour is applied after the link colour and so overrides it.
    if (s.foreground) fr.format.setForeground(QColor::fromRgba(s.foreground));
    if (s.background) fr.format.setBackground(QColor::fromRgba(s.background));
    // Spans with no formatting of their own add no range.
    if (fr.format.isValid() && !fr.format.properties().isEmpty()) formats.append(fr);
  }
  QTextLayout layout(markup->visible, option.font, painter->device());
  QTextOption to(Qt::AlignLeft);
  to.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(to);
  layout.setFormats(formats);
  layout.beginLayout();
  qreal height = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
    // Without wrap only one line is laid out. With wrap, layout stops once the lines pass the box
    // height, and the last line is cut off by the clip.
    if (!wrap || height > box.height()) break;
  }
  layout.endLayout();
  // The text block is centred vertically; a block taller than the box starts at its top.
  const qreal y = box.top() + std::max<qreal>(0, (box.height() - height) / 2);
  painter->setPen(ink);
  layout.draw(painter, QPointF(box.left(), y));
  painter->restore();
}

// These widths feed `sizeHintForColumn`, which drives fitting columns to their content.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ResultsTable* t = model_->table();
  const int row = model_->mapToTableRow(index.row());
  const int col = index.column();
  if (!t || row < 0) return {};
  const int h = option.fontMetrics.height() + 4;
  // Column 0 and picture columns report zero width, so content fitting is never driven by them.
  if (col == 0 || t->colTag(col) == TagNone) return QSize(0, h);
  return QSize(option.fontMetrics.horizontalAdvance(t->visibleText(col, row)) + 2 * kHMargin, h);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  // Returning false leaves the event to the default handling.
  if (index.column() != 0) return false;
  const ResultsTable* t = model_->table();
  if (!t || !t->hasCheckBox(model_->mapToTableRow(index.row()))) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* me = static_cast<QMouseEvent*>(event);
      // Only the release position is tested, so a press elsewhere ending on the box still counts.
      if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
      Q_EMIT checkBoxClicked(index);
      // Returning true consumes the event, so the base delegate does not toggle the box too.
      return true;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Space or Select on the current check-box cell acts like a click.
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      Q_EMIT checkBoxClicked(index);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tessaly::gui
