// Library anchor: keeps the game library defined before its components land.
