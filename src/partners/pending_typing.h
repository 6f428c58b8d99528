#pragma once

// Leaving typing that is not saved yet (another record shown, the window closed):
// the user saves it, lets it go, or stays with it. Asked as two questions the
// message boxes can put: save? and, when not, let it go?

#include <QString>
#include <functional>

namespace partners {

// "<where>有未保存的修改，是否保存？" and "放弃<where>中未保存的修改？".
QString save_typing_question(const QString& where);
QString drop_typing_question(const QString& where);

// True when the caller may go on: the user chose to save and `save` stored it, or
// chose to let the typing go. False to stay (also when the save was refused; it
// has said why).
bool settle_pending_typing(const QString& where, const std::function<bool()>& save);

}  // namespace partners
