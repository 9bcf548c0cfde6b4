#pragma once
// The list of every child window of the frame, for a workspace whose windows
// are more than the window menu lists (and more than the document area
// holds as windows): the captions in child order, narrowed by a text typed
// above them; the one chosen is brought to the front by the frame.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStringListModel;

namespace zv {

class WindowListDialog : public QDialog {
  Q_OBJECT
 public:
  // captions in child order; current is the active window's index (or -1).
  WindowListDialog(const QStringList& captions, int current, QWidget* parent = nullptr);

  // The index of the chosen caption in the list given, or -1.
  int Chosen() const;

  QLineEdit* Filter() const { return filter_; }
  QListView* List() const { return list_; }

 protected:
  // Up, Down, Page Up and Page Down in the search field move in the list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Narrow(const QString& text);

  QStringListModel* captions_;
  QSortFilterProxyModel* shown_;
  QLineEdit* filter_;
  QListView* list_;
};

}  // namespace zv
