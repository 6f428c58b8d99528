#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemView;

namespace platform::ui {

// A record chosen in a list's row (a Grid, a list box) and edited in boxes beside
// the list. Typing not saved yet is settled through settle_pending_typing (保存 /
// 不保存 / 取消) before the list's current row leaves the record it was typed for,
// before the list is filled anew and before the window closes. 取消 puts the list
// back on the record's row and keeps the typing; after a click the view selects the
// clicked row once the move is handled, so the row is put back then too.
//
// The window tells the guard which row its boxes show (`shown`; -1 for a record not
// in the list yet, a new one being entered), marks typing (`typed`, from the boxes'
// textEdited and the user's picks) and asks `may_move` first thing in its handler of
// the list's current-row change. `save` gets the row the boxes showed, whatever row
// is current by then, and says whether the record was stored.
class RowLeave : public QObject {
 public:
  RowLeave(QAbstractItemView* list, QString question, std::function<bool(int shown_row)> save,
           QObject* parent = nullptr);

  // The boxes show the record of `row` (-1: a new record), nothing typed over it.
  void shown(int row);
  // The user typed into the boxes, or picked a value for them.
  void typed();
  // The boxes' typing was stored or put aside by the window itself.
  void settled() { typed_ = false; }
  bool pending() const { return typed_; }
  int shown_row() const { return shown_row_; }

  // From the list's current-row change: true when the window may show `row`
  // (nothing typed, the typing saved or let go). False when the user stays, the list
  // then back on the row shown, and for the list's own move back.
  bool may_move(int row, int previous_row);
  // Before the list is filled anew, another record is started or the window closes:
  // true when the window may go on.
  bool settle();

  // Given `place` (puts the list on a row, -1 for none, without raising its
  // current-row event), `may_move` holds the list on the record typed over while the
  // question asks and the save runs, so that `save` finds the record on screen and
  // the window's own routine for it is the save; the move is made again once the
  // typing is settled.
  void hold_on_record(std::function<void(int row)> place);
  // The same for a list addressed by row (a list box, a grid), its current column kept.
  void hold_on_record();

  // From the current-item change of a view the list hangs under (a class tree over
  // its names, a subject over its details), before the window fills the list anew:
  // `back` puts that view on the item the typing belongs to, `on` on the item it
  // moved to, neither raising the view's event. The view is back while the question
  // asks and the save runs. True when the window may follow the view (nothing typed,
  // the typing saved or let go), the view then on its new item; false when the user
  // stays, the view back (again after a click's own selection).
  bool may_leave_over(const std::function<void()>& back, const std::function<void()>& on);

 private:
  void put_back(int previous_row, int previous_column);

  QPointer<QAbstractItemView> list_;
  QString question_;
  std::function<bool(int)> save_;
  std::function<void(int)> place_;
  int shown_row_ = -1;
  bool typed_ = false;
  bool putting_back_ = false;
  bool staying_ = false;  // the user chose to stay; the list is put back at the next turn
  bool asking_ = false;
};

}  // namespace platform::ui
