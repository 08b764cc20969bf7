#pragma once
// "Bookmark Folder Name": asks for the name of a new or renamed bookmark folder. Callers act only
// when done() is set; it is cleared on every show.
#include <QDialog>

class QLineEdit;

namespace tessaly {
class UserPort;
}

namespace tessaly::gui {

class FolderNameForm : public QDialog {
  Q_OBJECT
public:
  explicit FolderNameForm(UserPort& port, QWidget* parent = nullptr);

  bool done() const { return done_; }
  QString name() const;
  void setName(const QString& name);
  QLineEdit* nameEdit() const { return NameEdit; }

public Q_SLOTS:
  void DoneBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  UserPort& port_;
  QLineEdit* NameEdit = nullptr;
  bool done_ = false;
};

}  // namespace tessaly::gui
