// Module placeholder: keeps the library defined before its first source lands.
