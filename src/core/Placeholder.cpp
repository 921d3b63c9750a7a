// Removed once the core routines land.
