# A small sample mod: its own localisation table "text.csv" takes the place
# of the base game's table of that name; the other base tables stay.
name = "Sample mod"
extend = localisation
