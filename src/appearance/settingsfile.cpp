#include "appearance/settingsfile.h"
