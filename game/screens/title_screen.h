// The title screen: the game's home.
#pragma once

void TitleFrame();
void TitleHandleTap();
