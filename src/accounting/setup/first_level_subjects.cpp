#include "accounting/setup/first_level_subjects.h"
