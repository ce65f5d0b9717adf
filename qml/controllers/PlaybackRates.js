.pragma library

// The playback speeds on offer, slowest first: the speed menu lists them and
// the speed keys step through them.
var rates = [0.5, 0.75, 1, 1.25, 1.5, 2]
