/*
 * Passes once the settings header compiles and the test links with GoogleTest.
 */
#include "appearance/settingsfile.h"

#include <gtest/gtest.h>

TEST(SettingsFile, Builds) { SUCCEED(); }
