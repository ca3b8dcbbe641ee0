# A stub that does not match its CRC-32 runs no command.
make_sfx damaged_stub
sfx
sfx l
sfx t
show_files
