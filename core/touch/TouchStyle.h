#pragma once

#include <QString>

// The one style sheet of the touch look: large type and large targets. The application carries it, so every
// window takes it on.
QString touch_style_sheet();
