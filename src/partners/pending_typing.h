#pragma once

// Leaving typing that is not saved yet (another record shown, the window closed):
// the user saves it (保存), lets it go (不保存), or stays with it (取消).

#include <QString>
#include <functional>

namespace partners {

// "<where>有未保存的修改，是否保存？".
QString save_typing_question(const QString& where);

// True when the caller may go on: the user chose to save and `save` stored it, or
// chose to let the typing go. False to stay (also when the save was refused; it
// has said why).
bool settle_pending_typing(const QString& where, const std::function<bool()>& save);

}  // namespace partners
