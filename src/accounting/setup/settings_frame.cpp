#include "accounting/setup/settings_frame.h"
