#pragma once

#include <QString>

namespace core {
struct MainState;
}

namespace app {

// True when the program directory holds none of vmd\vmd.edb, spk\spkc.edb and
// hsk\pz.edb, or when a first run was begun and never finished.
bool is_new_installation();

// Turns the shipped sample data into a working data set: work folders, the
// operator table template, a copy of ys over the program directory, the sample
// books moved to today's period, the flag file and the detail subjects. The
// sentinel vmd\vmd.edb is written last, so that a run that is cut short is done
// again at the next start. False, the cause said, when a step failed.
[[nodiscard]] bool first_run_setup(core::MainState& state);

// Said when the set-up failed: the start goes no further, since the next start
// sets the installation up again over whatever was worked on meanwhile.
inline constexpr const char* kFirstRunUnfinishedMessage =
    "首次运行的数据设置没有完成，程序没有启动。请排除上面所说的原因后重新启动程序，数据设置会重新进行。";

// Builds hsk\slkm.edb from the subject list in cspz.ini [配置] 明细 (entries
// "总账科目,明细科目,方向" joined by "/"), replacing the table. The data cleanup
// runs it again after emptying the books. False, the cause said, when the table
// could not be made; entries it refused are said too, and the table stands.
[[nodiscard]] bool init_subjects_from_ini();

// The year letter code over the GBK bytes of `text`: "2011" gives "bjaa"; every
// byte that is not a digit 1 to 9 gives "j".
QString digits_to_letters(const QString& text);

}  // namespace app
