# West of UTC, the first hours after 1970 fall on the last day of 1969 in
# local time, and the listing shows them so; the time stored as 2^32 - 1 is
# still one that cannot be shown.
make_sfx listing
TZ=EST5EDT sfx l
TZ=EST5EDT sfx lv
