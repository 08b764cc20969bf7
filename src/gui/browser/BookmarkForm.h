#pragma once
// "Bookmark": the label, link and optional folder of a bookmark being created or edited. "Done"
// checks the fields and hands them to the window, which changes its tree and writes the file.
#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaly {
class UserPort;
}

namespace tessaly::gui {

class BookmarkForm : public QDialog {
  Q_OBJECT
public:
  enum class Mode { Create, Edit };
  // Applies a checked label, link (both trimmed) and folder name (empty for none).
  using Apply = std::function<void(const QString& label, const QString& link, const QString& folder)>;

  explicit BookmarkForm(UserPort& port, QWidget* parent = nullptr);

  // Fills the dialog before it is shown; `folders` are the tree's top-level texts.
  void prepare(Mode mode, const QString& label, const QString& link, const QString& folder,
               const QStringList& folders, Apply apply);

  QLineEdit* labelEdit() const { return LabelEdit; }
  QLineEdit* linkEdit() const { return LinkEdit; }
  QComboBox* foldersBox() const { return FoldersCBX; }
  QPushButton* doneButton() const { return DoneBtn; }

public Q_SLOTS:
  void DoneBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  UserPort& port_;
  QLineEdit* LabelEdit = nullptr;
  QLineEdit* LinkEdit = nullptr;
  QComboBox* FoldersCBX = nullptr;
  QPushButton* DoneBtn = nullptr;
  Apply apply_;
};

}  // namespace tessaly::gui
