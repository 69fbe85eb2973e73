// The SDL2 display lands here.
