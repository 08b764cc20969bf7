#pragma once
// The Tracking tab's rank view: "Show ranks" writes where my pins, boards and profiles ranked in
// each run of the selected search ("All ranks": of every search) into the Ranks table beside the
// Changes table, and brings it to the front; "Show changes" brings the Changes table back.
#include "kit/ToolContext.h"

#include <QObject>
#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;

namespace tessaly::gui {

class RankView : public QObject {
  Q_OBJECT
public:
  // `selectedName` tells the search selected in the tab's list (empty for none). `context` must
  // outlive the view.
  RankView(ToolContext& context, std::function<QString()> selectedName, QObject* parent);

  // Adds the buttons to the tab's column of buttons in `frame`, and follows its "Show changes".
  void addButtons(QBoxLayout* buttons, QWidget* frame);

  // The ranks of the named search, or of every search for an empty name, into the Ranks table;
  // false (with a message) when the store could not be read or the search is gone.
  bool showRanks(const QString& searchName);

public Q_SLOTS:
  void ShowRanksBtnClick();
  void AllRanksBtnClick();

private:
  void say(const QString& text);

  ToolContext& ctx_;
  std::function<QString()> selectedName_;
  QLabel* label_ = nullptr;  // the tab's line under its list
};

}  // namespace tessaly::gui
