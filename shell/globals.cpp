// Application-wide values owned by the shell.
#include "engine/game.h"

Game *theGame = NULL;
HINSTANCE hInst = NULL;
bool announceArmed = true;
