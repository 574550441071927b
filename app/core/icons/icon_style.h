#pragma once

// The style variant of an icon identifier; screens name icons by identifier
// and, where both exist, by style (check_circle outlined or filled).
enum class IconStyle { Outlined, Filled, Sharp, Rounded };
