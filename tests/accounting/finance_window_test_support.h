#pragma once

// The finance document window over the test's book, opened beside the host as the
// main window opens it, with the clicks the cashier makes on its lists.

#include <QComboBox>

#include "accounting/finance_docs/finance_document_window.h"
#include "finance_docs_test_support.h"

namespace finance_test {

class FinanceWindowTest : public FinanceDocsTest {
 protected:
  accounting::FinanceDocumentWindow* open() {
    auto* w = new accounting::FinanceDocumentWindow(book_, &host_);
    w->open_non_modal(&host_);
    return w;
  }
  // Picks the item of a combo box by its text, as a click would.
  static void pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  static void pick_type(accounting::FinanceDocumentWindow* w, int index) {
    w->单据类型选择框->setCurrentIndex(index);
    emit w->单据类型选择框->activated(index);
  }
};

}  // namespace finance_test
