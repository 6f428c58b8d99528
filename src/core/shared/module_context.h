#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// The values the main window hands a module when it opens it. Every open routine
// copies what it takes, so later changes on either side never reach the other.
struct ModuleContext {
  QString goods_folder;
  QString sales_folder;
  QString purchase_folder;
  QString books_folder;
  QString customer_folder;
  QString supplier_folder;
  QString finance_documents_folder;
  QString jgk_folder;
  QString staff_folder;
  QString commission_folder;
  QString wages_folder;
  QString operator_table;
  // Base name of the general settings file ("vmd" for vmd.ini in the program directory).
  QString settings_name;
  QString table_password;
  QString settings_password;
  // The still-enciphered table-password material and its key, for modules that
  // build the password themselves.
  QByteArray password_material;
  QString password_key;
  QString operator_name;
  QStringList right_names;
  QVector<int> right_flags;
  QString company_name;
  QWidget* host_window = nullptr;
  // The centre area of the main window at open time (left, top, width, height);
  // the hub windows place themselves over it.
  QRect host_area;
  int industry_type = 1;
  QString matrix_row_caption;
  QString matrix_column_caption;
  int document_mode = 0;
  QString document_type_list;
  int may_change_discount = 0;
  int sales_entry_flag = 0;
  int mode_flag = 0;
  int open_mode = 0;
  int cleanup_variant = 0;
};
