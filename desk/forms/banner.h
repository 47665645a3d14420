// The framed banner at the top of the main menu and the Customization screen.
#pragma once

void ShowBanner();
