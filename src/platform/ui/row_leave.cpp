#include "platform/ui/row_leave.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/ui/dialogs.h"

namespace platform::ui {

RowLeave::RowLeave(QAbstractItemView* list, QString question, std::function<bool(int)> save, QObject* parent)
    : QObject(parent), list_(list), question_(std::move(question)), save_(std::move(save)) {}

void RowLeave::shown(int row) {
  shown_row_ = row;
  typed_ = false;
}

void RowLeave::typed() { typed_ = true; }

bool RowLeave::settle() {
  if (!typed_) return true;
  // A second move while the box is open (a key held down) waits for its answer.
  if (asking_) return false;
  asking_ = true;
  const bool go_on = settle_pending_typing(question_, QString(), [this] { return save_(shown_row_); });
  asking_ = false;
  if (go_on) typed_ = false;
  return go_on;
}

bool RowLeave::may_move(int row, int previous_row) {
  // Until the list is put back after a 取消, a move is the same move again (a key's
  // move selects the row a second time after the current-row change): not asked twice.
  if (putting_back_ || staying_) return false;
  // The window's own move while it saves (a new record's row made current).
  if (asking_) return true;
  if (!typed_ || row == shown_row_) return true;
  if (place_) {
    const int shown = shown_row_;
    place_(shown);
    if (settle()) {
      place_(row);
      return true;
    }
    // The list is on the record again; a click selects its row only after this.
    staying_ = true;
    QTimer::singleShot(0, this, [this, shown] {
      staying_ = false;
      if (list_ && place_) place_(shown);
    });
    return false;
  }
  const int column = list_ ? list_->currentIndex().column() : 0;
  if (settle()) return true;
  put_back(shown_row_ >= 0 ? shown_row_ : previous_row, column);
  return false;
}

void RowLeave::hold_on_record(std::function<void(int)> place) { place_ = std::move(place); }

void RowLeave::hold_on_record() {
  place_ = [this](int row) {
    if (!list_ || !list_->model()) return;
    const QSignalBlocker quiet(list_);
    const int column = std::max(0, list_->currentIndex().column());
    const QModelIndex index = row < 0 ? QModelIndex() : list_->model()->index(row, column, list_->rootIndex());
    if (index.isValid()) {
      list_->setCurrentIndex(index);
    } else if (list_->selectionModel()) {
      list_->selectionModel()->clearCurrentIndex();
      list_->clearSelection();
    }
  };
}

bool RowLeave::may_leave_over(const std::function<void()>& back, const std::function<void()>& on) {
  if (!typed_) return true;
  back();
  if (asking_) return false;
  if (settle()) {
    on();
    return true;
  }
  QTimer::singleShot(0, this, back);
  return false;
}

void RowLeave::put_back(int row, int column) {
  const auto back = [this, row, column] {
    if (!list_ || !list_->model()) return;
    const QModelIndex index = list_->model()->index(row, column < 0 ? 0 : column, list_->rootIndex());
    if (!index.isValid()) return;
    putting_back_ = true;
    list_->setCurrentIndex(index);
    putting_back_ = false;
  };
  back();
  QTimer::singleShot(0, this, back);
}

}  // namespace platform::ui
