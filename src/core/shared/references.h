#pragma once

// Who names whom. The shop's tables name each other's records by text: a
// warehouse by code and name, goods by class path, customers by level and area,
// vouchers and wage structures by subject name. This is the one declared map of
// those references: for every kind of record that others name, where the record
// is kept (its home) and every place that names it (its holders), with how.
//
// A rename carries every holder of its kind in the caller's atomic change
// (carry_rename over the files reference_files names); a delete asks which
// holders still name the record (holders_naming) and is refused with
// still_named_message; a new name is checked with name_refusal. Widget-free.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {

enum class RecordKind {
  kWarehouse,
  kGoods,
  kGoodsClass,     // goods class tree: names are paths "服装\男士服装"
  kSizeClass,      // size class tree: paths "服装/男士服装"
  kColourClass,    // colour class tree: paths "常用颜色/基本色"
  kSupplierClass,  // supplier class tree: paths "服装\男装"
  kSize,           // a size of a size class (scope: the class path)
  kColour,         // a colour of a colour class (scope: the class path)
  kUnit,           // a unit of measure
  kMemberLevel,
  kSalesArea,
  kCustomer,
  kSupplier,
  kDebtor,              // the other details, 应收 debtors
  kFirstLevelSubject,   // a subject of the chart
  kDetailSubject,       // a three-column detail (bank accounts and other details; scope: its subject)
  kBookColumn,          // a multi-column book's column (scope: its subject)
  kDepartment,          // a department (name of any level)
  kWageStructure,
  kStaff,               // a person of the staff roster (handlers, commissioned staff, wage members)
  kOperator,
  kCurrency,
  kDocumentNumber,
  kCommissionLink,      // a business add-on of the commission set-up (tck\glyg 名称)
};

// How a holder names the record.
enum class NamedBy {
  kCode,        // the record's code
  kName,        // its name
  kCodeName,    // "code name" in one text
  kPath,        // a class path: the record's own path, or a path under it
  kPart,        // one part of a separated text (`separator`, part `part` from 0)
  kFieldName,   // the name of a field (`field` a pattern over {code} or {name})
  kFileName,    // the name of a table file (`file` a pattern over {name})
  kSetting,     // a settings file's key (`field` as "section/key")
  kSettingKey,  // the name of a key in a plain settings file's section (`field`): the record's title
  kFormulaTerm,  // a subject term of the report templates' line formulas, in a plain settings file
                 // (`field` "section/key"; formulas joined by "。", terms "+subject" + kind letter or
                 // "+subject/detail" + kind letter joined by "，"): a subject, or a detail (scope) under it,
                 // or a partner's sub-account under the holder's fixed subject (`scope_value`)
};

// What a holder's naming means for a delete and a rename.
enum class Hold {
  kLive,     // must name a stored record: refuses the delete, carried by a rename
  kOwned,    // goes with the record: its delete removes it, its rename carries it (a warehouse's stock fields)
  kBooks,    // the books: carried by a rename, refuses no delete (what was booked stays under its name)
  kHistory,  // posted records of the past: kept as written, refuse no delete, keep a code from reuse
};

// The passwords the holders are read with.
struct ReferencePasswords {
  QString table;
  QString settings;
};

// The place of a kind's records.
struct RecordHome {
  RecordKind kind;
  QString caption{};      // what a message calls a record of the kind: "仓库"
  QString file{};         // program-relative table file, "\" between folder and name
  QString code_field{};   // empty when the kind has no code
  QString name_field{};   // the name; a tree's title field for class trees
  QString scope_field{};  // siblings are the records of one value of this field
  bool tree = false;    // a tree table (标题, 层次): the names are paths
  QString path_separator{};  // of a tree's paths: "\" or "/"
};

// One place that names a kind's records.
struct ReferenceHolder {
  RecordKind kind;
  QString file{};     // program-relative; "*" in the name stands for any text (the year letters)
  QString field{};    // the field (a pattern for kFieldName; "section/key" for kSetting)
  NamedBy by;
  QString caption{};  // what holds it, as the refusal names it: "保留的单据"
  Hold hold = Hold::kLive;
  QString scope_field{};        // for a scoped kind: the field holding the scope (总账科目 beside 明细科目)
  QString scope_value{};        // a fixed scope: only records whose scope_field holds it (存货)
  QString home_field{};         // the home's field it names when not the name field (a department's level)
  NamedBy part_as = NamedBy::kName;  // kPart, kSetting: whether the part holds the code or the name
                                     // (kPart also a class path: the class's own or one under it)
  QString separator{};          // kPart: between the parts; kSetting: between the items of a list (",")
  int part = -1;              // kPart: which part
  QString line_separator{};     // kPart over lines of parts: between the lines
  bool mixed = false;           // names the kind in some records only (a transfer's partner is a warehouse)
};

// A record of a kind as its holders name it.
struct RecordKey {
  QString code{};   // empty where the kind has none
  QString name{};   // a class's path
  QString scope{};  // the subject of a detail or a book column, the class path of a size or colour
};

const QList<RecordHome>& record_homes();
const RecordHome& record_home(RecordKind kind);
const QList<ReferenceHolder>& reference_holders();
QList<ReferenceHolder> holders_of(RecordKind kind);

// The existing table files of a kind's holders, resolved (home first when
// `with_home`), to name when the atomic change that carries a rename opens.
// Settings files, file-name and field-name holders are not among them.
QStringList reference_files(RecordKind kind, bool with_home = true);

// The files of the kind's carried holders kept per year ("*" in the name: the
// posted documents) that name one of `names` (by name) now. A rename that carries
// them names these in its change besides reference_files: a change takes only a
// few files, and the years that do not name the record are left alone.
QStringList year_files_naming(RecordKind kind, const QStringList& names, const QString& password);

// The captions of the holders that name the record now (each once, in map
// order), its home left out. kBooks and kHistory holders count only with `with_history`.
// A holder file that exists but cannot be read counts as naming it ("（无法读取）"
// after its caption), so nothing is deleted on a guess.
QStringList holders_naming(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords,
                           bool with_history = false);
// The captions of the table holders a rename carries (carry_rename: every one
// but the history) that name the record now: a rename that cannot tell whom they
// mean (two staff of one name) asks this before it carries them.
QStringList carried_holders_naming(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords);
// "仓库“南门店仓库”仍被保留的单据、常规设置使用，不能删除"; empty for no holders.
QString still_named_message(RecordKind kind, const QString& shown_name, const QStringList& holders);
// holders_naming and still_named_message in one: empty when nothing names it.
QString delete_refusal(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords);
// The same for a rename its live holders cannot follow (a colour a kept document
// holds as the goods' matrix gave it): "颜色“藏青”仍被保留的销售单据使用，不能修改".
QString rename_refusal(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords);

// The first of `keys` (in their order) that a live holder names now, with the
// holders that name it; each holder file is read once, so a check over many
// records (every goods a class deletion removes) is one pass. nullopt when none is.
struct StillNamed {
  RecordKey key;
  QStringList holders;
};
std::optional<StillNamed> first_still_named(RecordKind kind, const QList<RecordKey>& keys,
                                            const ReferencePasswords& passwords);

// Whether anything (history included, what the record owned not) still names the
// code of a kind: a freed code is not given to a new record while it does.
bool code_still_named(RecordKind kind, const QString& code, const ReferencePasswords& passwords);

// The existing table files of the kind's owned holders that name records by
// name or code (a detail's partner information): a delete names them in its
// atomic change beside the home, for remove_owned.
QStringList owned_files(RecordKind kind);
// Removes what the record owns in those files, inside the caller's open
// AtomicChange over owned_files(kind): a record added later under the name
// starts with nothing of the old one's. A file that does not name it is not
// written. False with the reason in `error` (the change then commits nothing).
[[nodiscard]] bool remove_owned(RecordKind kind, const RecordKey& key, const QString& password,
                                QString* error);

// Carries `before` → `after` through every table holder of the kind (not the
// home, which the caller writes), inside the caller's open AtomicChange, which must
// name reference_files(kind). A path rename carries the paths under it too. False
// with the reason in `error` (the change then commits nothing).
[[nodiscard]] bool carry_rename(RecordKind kind, const RecordKey& before, const RecordKey& after,
                                const QString& password, QString* error);

// Carries `before` → `after` into one record of the table `file` (as the map
// names it: "hsk\\pz.edb") that a window holds and has not stored yet (a voucher
// being entered), as the rename carries that file's stored records by name: the
// home's name field and every name holder of the file (history left alone), a
// scoped one only where its scope field names the record's scope. `text_of`
// gives the record's text of a field by name, nullptr for a field it does not
// hold; the texts are judged first and then changed in place. True when one changed.
bool carry_rename_into(RecordKind kind, const RecordKey& before, const RecordKey& after, const QString& file,
                       const std::function<QString*(const QString& field)>& text_of);

// Carries many renames of the kind at once (a tree saved whole, levels that swap
// names): every name or path an unscoped table holder of the kind stores (history
// left alone) becomes `renamed(stored)`, in one pass, so that two records that
// swap names keep their holders apart. Holders by code, and scoped ones (a partner
// under its subject), are not touched. Inside the caller's open AtomicChange over
// reference_files(kind); false with the reason in `error`.
[[nodiscard]] bool carry_names(RecordKind kind, const std::function<QString(const QString&)>& renamed,
                               const QString& password, QString* error);

// The settings entries (section, key, value) the rename changes in the settings
// files that name the kind ("vmd.ini", program-relative), for the caller to write
// after its commit.
struct SettingsRename {
  QString file{};
  QString section{};
  QString key{};
  QString value{};
};
QList<SettingsRename> settings_renames(RecordKind kind, const RecordKey& before, const RecordKey& after,
                                       const QString& settings_password);

// Carries `before` → `after` into the report templates' line formulas that name
// the record (the kFormulaTerm holders of the kind; a first-level subject also as
// the subject of its details' terms; a partner as the detail of his subjects'
// terms), inside the caller's AtomicChange once it wrote the record's `home_table`
// (a file taking part): the settings file is replaced together with the change
// (platform::db::replace_with_change, the home its witness), so a stop at any
// moment leaves the tables and the formulas both old or both new. False with the
// reason in `error`; the change is failed then.
[[nodiscard]] bool carry_formula_renames(RecordKind kind, const RecordKey& before, const RecordKey& after,
                                         const QString& home_table, QString* error);
// After the change committed: the windows that hold formulas not yet saved hear
// of the rename (listen_to_formula_renames). Gives kFormulasNotCarriedMessage when
// the carried formulas could not be written over the file after the commit (they
// wait beside it, and the next start puts them in place), else empty.
inline const QString kFormulasNotCarriedMessage =
    QStringLiteral("修改完成，但报表模板中的公式要到下次启动程序时才随之修改：%1");
QString formula_renames_committed(RecordKind kind, const RecordKey& before, const RecordKey& after);

// The refusal of `name` as the new name of a record the report templates'
// formulas name now: "，" and "。" separate their terms and formulas, so a carried
// name holding one would split a formula ("科目名称中不能含有“，”，报表模板的公式
// 用它分隔各项"); empty when the rename may be carried. `caption` names the box.
QString formula_name_refusal(RecordKind kind, const RecordKey& key, const QString& name, const QString& caption);

// `formulas` (a formula list joined by "。", or one formula) with every subject
// term naming the record carried as carry_formula_renames carries the file's.
QString carry_formula_text(RecordKind kind, const RecordKey& before, const RecordKey& after, const QString& formulas);

// Who holds formulas not yet saved (a template grid, the formula editor) hears of
// every rename carry_formula_renames carries, so that its next save names the
// record as it is called now. The id stops it (a window closing).
using FormulaRenameListener = std::function<void(RecordKind kind, const RecordKey& before, const RecordKey& after)>;
int listen_to_formula_renames(FormulaRenameListener listener);
void stop_listening_to_formula_renames(int id);

// The texts a name of the kind may not hold: the separators of every text it is
// stored inside ("$" and "￥" of the documents' line texts, "!" and "&" of the
// matrix texts for colours and sizes, the path separators for class titles).
QStringList name_separators(RecordKind kind);
// The refusal of `name` for a record of the kind, `caption` its entry: empty or
// blank, holding a separator, or equal (blanks at the ends trimmed) to one of
// `others` (the siblings' names, the record's own left out). Empty when it may
// be stored.
QString name_refusal(RecordKind kind, const QString& name, const QStringList& others, const QString& caption);
// The name to store for the name `typed` of a record whose stored name is `own`
// (empty for a new record): without the blanks at its ends, as every table reads
// names; the stored name itself when the typed one is that name with blanks
// around it (no rename: a name stored with blanks stays as it is, and is found).
QString name_to_store(const QString& typed, const QString& own = {});

// The names of the records of the kind stored now in its home, of one scope
// (all for an empty scope when the kind has a scope field), trimmed as stored; a
// tree kind gives its paths.
QStringList stored_names(RecordKind kind, const QString& table_password, const QString& scope = {});

}  // namespace core
