#include "menu/SoundTextureChanger.h"

// Only data: the menus read the pictures from here.
