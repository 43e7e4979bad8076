-- The lobby server's database. The columns keep their order: the server
-- reads "SELECT *" rows by position. Passwords are not kept here in any form
-- a client could send: lobby_credentials holds an Argon2id string of each
-- account's password digest (the server makes it on the account's first
-- login, or tarn_lobbyserver --add-user does).
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    username TEXT UNIQUE NOT NULL,
    password TEXT NOT NULL DEFAULT '',
    idletime TEXT NOT NULL DEFAULT '0',
    type TEXT NOT NULL DEFAULT 'player',
    status TEXT NOT NULL DEFAULT 'normal'
);
CREATE TABLE IF NOT EXISTS quorvane_users (
    id INTEGER PRIMARY KEY,
    loggedin INTEGER NOT NULL DEFAULT 0,
    joined_games INTEGER NOT NULL DEFAULT 0,
    started_games INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS created_quorvane_games (
    id INTEGER PRIMARY KEY,
    name TEXT,
    creator TEXT,
    status TEXT,
    ladder INTEGER,
    password TEXT,
    datetime TEXT,
    type TEXT
);
CREATE TABLE IF NOT EXISTS users_in_quorvanegames (
    user INTEGER,
    game INTEGER,
    UNIQUE (user, game)
);
CREATE TABLE IF NOT EXISTS quorvane_stored_games (
    id INTEGER PRIMARY KEY,
    games TEXT
);
CREATE TABLE IF NOT EXISTS quorvane_ladder (
    user INTEGER PRIMARY KEY,
    started INTEGER,
    finnished INTEGER,
    won INTEGER,
    lost INTEGER,
    draw INTEGER,
    score REAL
);
CREATE TABLE IF NOT EXISTS lobby_credentials (
    username TEXT PRIMARY KEY,
    hash TEXT NOT NULL
);
-- The games whose results are on the ladder: each is booked once.
CREATE TABLE IF NOT EXISTS lobby_booked_games (
    id INTEGER PRIMARY KEY
);
