# Names in several scripts, and a path some 600 characters long, list, test
# and extract under their own names whatever the code page; a listing to a
# pipe shows the code page's bytes, '?' for what it lacks. A target
# directory may hold any character, and the self-extractor finds and reads
# itself in a directory whose name holds such characters too.
make_sfx names_every_script
sfx l
sfx t
sfx 'eqw=出力 Ωmega'
show_files
mkdir 'Café 日本'
cp "$SFX" 'Café 日本/'
(cd 'Café 日本' && run_program "./${SFX##*/}" tq)
(cd 'Café 日本' && run_program "./${SFX##*/}" eq)
show_files 'Café 日本/café' 'Café 日本/日本'
