#include "documents/posting/document_files.h"

#include <gtest/gtest.h>

namespace {

// The per-year tables are found by the year letters of the document date, so a
// document of early January goes into the new year's files.
TEST(DocumentFiles, TableNamesFollowTheYearOfTheDocumentDate) {
  EXPECT_EQ(documents::document_header_table_name(QDate(2011, 3, 5)), QStringLiteral("bjaaspltt.edb"));
  EXPECT_EQ(documents::document_line_table_name(QDate(2011, 3, 5)), QStringLiteral("bjaaspltw.edb"));
  EXPECT_EQ(documents::document_header_table_name(QDate(2027, 1, 2)), QStringLiteral("bjbgspltt.edb"));
  EXPECT_EQ(documents::document_line_table_name(QDate(2010, 12, 31)), QStringLiteral("bjajspltw.edb"));
}

}  // namespace
