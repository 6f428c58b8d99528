#include "platform/ui/number_box.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "platform/text/number_entry.h"
#include "platform/ui/units.h"

namespace platform::ui {

void take_numbers_only(QLineEdit* box, const QString& name) {
  static const QRegularExpression kEntry{QString::fromLatin1(platform::text::kNumberEntryPattern)};
  box->setValidator(new QRegularExpressionValidator(kEntry, box));
  if (name.isEmpty()) return;
  QObject::connect(box, &QLineEdit::inputRejected, box, [box, name] {
    show_balloon_tip(box, QString(), platform::text::number_entry_refusal(name));
  });
}

}  // namespace platform::ui
