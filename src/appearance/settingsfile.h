#pragma once

// The settings document and its file: standard library and pugixml only, no Qt.
