#pragma once

// The open routines of the modules, as the program calls them from its commands.
// The program fills one ModuleRoutines at start by calling each module's
// offer_open_routines() in turn (an explicit call: a static library keeps no object
// nobody refers to, so modules cannot register themselves). Each slot is filled by
// the module whose window it opens.

#include <QString>
#include <functional>

#include "core/shared/session.h"

namespace core {

// The three families of goods documents, each with its own document types.
enum class DocumentFamily { kSales = 1, kPurchase = 2, kStorage = 3 };

// What differs from one opening of the goods documents to the next.
struct DocumentOpening {
  DocumentFamily family = DocumentFamily::kSales;
  // Only a sales opening by an operator with the right 修改折扣 may change discounts.
  bool may_change_discount = false;
};

// The document types of a family, "/"-separated: sales "1/2/3/4", purchase "5/6/7",
// storage "8/9/10/11/12".
inline QString document_types(DocumentFamily family) {
  switch (family) {
    case DocumentFamily::kSales:
      return QStringLiteral("1/2/3/4");
    case DocumentFamily::kPurchase:
      return QStringLiteral("5/6/7");
    case DocumentFamily::kStorage:
      break;
  }
  return QStringLiteral("8/9/10/11/12");
}

using OpenRoutine = std::function<void(const Session&, const Host&)>;
using DocumentOpenRoutine = std::function<void(const Session&, const Host&, const DocumentOpening&)>;

struct ModuleRoutines {
  OpenRoutine open_warehouse_module;
  OpenRoutine open_customer_module;
  OpenRoutine open_statistics_module;
  OpenRoutine open_finance_documents;
  OpenRoutine open_finance_module;
  OpenRoutine open_staff_roster;
  OpenRoutine open_wage_module;
  OpenRoutine open_backup_window;
  OpenRoutine open_transfer_window;
  OpenRoutine open_repair_window;
  OpenRoutine open_cleanup_window;
  DocumentOpenRoutine open_goods_documents;
};

}  // namespace core
