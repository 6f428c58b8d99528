/*
 * Turns a free-number proposal into the text for a number box, showing a message and giving an
 * empty text when there is none.
 */
#include "partners/number_proposal.h"

#include "platform/ui/dialogs.h"

namespace partners {

QString proposed_number_or_say_why(const FreeNumber& proposal) {
  if (proposal.proposed()) return proposal.text;
  if (proposal.outcome == FreeNumber::Outcome::kRangeFull) {
    platform::ui::message_box(kNumbersFullMessage);
  } else {
    platform::ui::message_box(proposal.error, QString(), platform::ui::MessageIcon::kError);
  }
  return QString();
}

}  // namespace partners
