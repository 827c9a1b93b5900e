-- Pondwise: one class's practice record on a PostgreSQL server, version 2 of its tables.
--
-- A school administrator applies this file as the owner of the database made for one class (or
-- as a superuser), for example:
--
--   psql -v ON_ERROR_STOP=1 -d class_4b -f /usr/share/pondwise/pondwise-schema-2.sql
--
-- To an empty database it makes the class's tables. To a database that holds version 1 it
-- brings that class to version 2 in place, keeping every child, game and landing. Anything else
-- (version 2 already, a version this file does not know, other tables) is refused with an
-- error and left as it was: everything below is one transaction.
--
-- The class gets two group roles of its own, named after its database, which log in to
-- nothing themselves: class_4b_pupil (the game on the classroom's machines: reads the class,
-- sends whole games) and class_4b_teacher (the same, and adds, renames and deletes children).
-- Only they may connect to the class's database, whatever pg_hba.conf lets through, so a
-- second class's logins cannot reach this one. Login roles join a group, for example:
--
--   CREATE ROLE room12 LOGIN IN ROLE class_4b_pupil;
--   CREATE ROLE ms_chen LOGIN IN ROLE class_4b_teacher;
--
-- Nobody but the database's owner writes a game into the tables: a classroom's login hands the
-- server one whole game at a time to pondwise_send_game, which checks it and stores it with all
-- its landings in one transaction, or refuses it whole. A game stored is never changed.

BEGIN;

SET LOCAL search_path = public;

-- What this file finds decides what it does: 'fresh' for an empty database, 'upgrade' for one
-- of version 1.
DO $$
DECLARE
    held integer;
BEGIN
    IF length(current_database()) > 55 THEN
        RAISE EXCEPTION 'the database name % is too long for the class''s role names',
            current_database()
            USING HINT = 'Name the class''s database with at most 55 characters.';
    END IF;
    IF to_regclass('public.pondwise_schema') IS NOT NULL THEN
        SELECT max(version) INTO held FROM public.pondwise_schema;
        IF held IS DISTINCT FROM 1 THEN
            RAISE EXCEPTION 'this database already holds Pondwise schema version %', held
                USING HINT = 'This file makes version 2 in an empty database, or brings '
                             'version 1 to version 2.';
        END IF;
        PERFORM set_config('pondwise.applying', 'upgrade', true);
    ELSIF EXISTS (SELECT FROM pg_catalog.pg_class c
                  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                  WHERE n.nspname = 'public') THEN
        RAISE EXCEPTION 'the schema public of this database is not empty'
            USING HINT = 'Apply this file to a new, empty database made for one class.';
    ELSE
        PERFORM set_config('pondwise.applying', 'fresh', true);
    END IF;
END
$$;

-- The tables of version 1, made only in an empty database; a class of version 1 has them (and
-- the administrator is not told of each one found there).
SET LOCAL client_min_messages = warning;

-- The game reads the version before anything else and refuses a server whose tables it does
-- not know, older or newer. The unique index on a constant keeps it to one row.
CREATE TABLE IF NOT EXISTS pondwise_schema (
    version integer NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS pondwise_schema_one_row ON pondwise_schema ((true));
INSERT INTO pondwise_schema (version) SELECT 1 WHERE NOT EXISTS (SELECT FROM pondwise_schema);

CREATE TABLE IF NOT EXISTS children (
    id bigserial PRIMARY KEY,
    name text NOT NULL CHECK (name <> ''),
    added_at timestamptz NOT NULL DEFAULT now()
);

-- The machine that played a game names it, so that a game sent again after a lost answer is
-- found there instead of being counted twice.
CREATE TABLE IF NOT EXISTS games (
    id uuid PRIMARY KEY,
    child_id bigint NOT NULL REFERENCES children (id) ON DELETE CASCADE,
    -- Start items 1..5 (kProblemSetChoices in game/MenuChoices.h).
    problem_set smallint NOT NULL CHECK (problem_set BETWEEN 1 AND 5),
    level_offset smallint NOT NULL CHECK (level_offset >= 0),
    started_at_ms bigint NOT NULL,
    ended_at_ms bigint NOT NULL,
    score integer NOT NULL,
    finished boolean NOT NULL,
    -- What the landings' copy of the game's child and set is checked against.
    UNIQUE (id, child_id, problem_set)
);
-- One child's games of a set; also what deleting a child looks its games up by.
CREATE INDEX IF NOT EXISTS games_by_child ON games (child_id, problem_set, started_at_ms);

-- Each landing carries its game's child and set, so that a child's drill (one child, one set)
-- and the class view (one set, every child) read a range of one index instead of joining every
-- game. The copy cannot drift from the game: the foreign key holds all three together.
CREATE TABLE IF NOT EXISTS landings (
    game_id uuid NOT NULL,
    seq integer NOT NULL CHECK (seq >= 0),
    child_id bigint NOT NULL,
    problem_set smallint NOT NULL,
    landed_at_ms bigint NOT NULL,
    question text NOT NULL,
    answer text NOT NULL,
    -- FactOutcome in game/LandingObserver.h: 0 met, 1 missed, 2 no mother yet.
    outcome smallint NOT NULL CHECK (outcome BETWEEN 0 AND 2),
    PRIMARY KEY (game_id, seq),
    FOREIGN KEY (game_id, child_id, problem_set)
        REFERENCES games (id, child_id, problem_set) ON DELETE CASCADE
);
-- Every landing of one fact of one child's set, oldest first.
CREATE INDEX IF NOT EXISTS landings_by_child_fact
    ON landings (child_id, problem_set, question, landed_at_ms);
-- Every landing of one fact of a set across the class.
CREATE INDEX IF NOT EXISTS landings_by_set_fact ON landings (problem_set, question, child_id);

SET LOCAL client_min_messages = notice;

-- Version 2.

-- Every fact of every problem set, as the game deals them (game/ProblemSets.cpp): a landing
-- names one of them, with the answer right for its question.
CREATE TABLE facts (
    problem_set smallint NOT NULL CHECK (problem_set BETWEEN 1 AND 5),
    question text NOT NULL,
    answer text NOT NULL,
    PRIMARY KEY (problem_set, question),
    UNIQUE (problem_set, question, answer)
);
INSERT INTO facts (problem_set, question, answer)
    -- 1, the demonstration: 1+b for b = 1 to 9.
    SELECT 1, '1+' || b, (1 + b)::text FROM generate_series(1, 9) b
    -- 2, addition within 10: a+b for a = 1 to 9, b = 1 to 10 - a.
    UNION ALL SELECT 2, a || '+' || b, (a + b)::text
        FROM generate_series(1, 9) a, generate_series(1, 10 - a) b
    -- 3, subtraction within 10: m-s for m = 10 down to 2, s = 1 to m - 1.
    UNION ALL SELECT 3, m || '-' || s, (m - s)::text
        FROM generate_series(2, 10) m, generate_series(1, m - 1) s
    -- 4, addition within 20: a+b for a = 2 to 9, b = 11 - a to 9.
    UNION ALL SELECT 4, a || '+' || b, (a + b)::text
        FROM generate_series(2, 9) a, generate_series(11 - a, 9) b
    -- 5, subtraction within 20: m-s for s = 2 to 9, m = 11 to 9 + s.
    UNION ALL SELECT 5, m || '-' || s, (m - s)::text
        FROM generate_series(2, 9) s, generate_series(11, 9 + s) m;

-- What no game of the rules makes. A class brought up from version 1 keeps every game it holds:
-- each check is added for what comes from now on, and then made to hold for the old rows too
-- where they all pass it; where some do not, it is left to hold for new rows only, and a notice
-- says so.
ALTER TABLE games
    ADD CONSTRAINT games_score_not_negative CHECK (score >= 0) NOT VALID,
    ADD CONSTRAINT games_end_not_before_start CHECK (ended_at_ms >= started_at_ms) NOT VALID;
ALTER TABLE landings
    ADD CONSTRAINT landings_fact_of_the_set FOREIGN KEY (problem_set, question, answer)
        REFERENCES facts (problem_set, question, answer) NOT VALID;

DO $$
DECLARE
    checks constant text[][] := ARRAY[
        ARRAY['games', 'games_score_not_negative'],
        ARRAY['games', 'games_end_not_before_start'],
        ARRAY['landings', 'landings_fact_of_the_set']];
    i integer;
BEGIN
    FOR i IN 1 .. array_length(checks, 1) LOOP
        BEGIN
            EXECUTE format('ALTER TABLE %I VALIDATE CONSTRAINT %I', checks[i][1], checks[i][2]);
        EXCEPTION WHEN integrity_constraint_violation THEN
            RAISE NOTICE 'rows kept from version 1 do not pass %; it holds for new rows only',
                checks[i][2];
        END;
    END LOOP;
END
$$;

-- A landing as a classroom's login sends it.
CREATE TYPE sent_landing AS (
    seq integer,
    landed_at_ms bigint,
    question text,
    answer text,
    outcome smallint
);

-- False when the server holds `sent` already, landing for landing; raises when it holds
-- another game under its id. Called by pondwise_send_game only.
CREATE FUNCTION pondwise_same_game(sent jsonb) RETURNS boolean
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    sent_id constant uuid := (sent ->> 'id')::uuid;
BEGIN
    IF EXISTS (SELECT FROM games s, jsonb_populate_record(NULL::games, sent) g
               WHERE s.id = sent_id
                 AND (s.child_id, s.problem_set, s.level_offset, s.started_at_ms,
                      s.ended_at_ms, s.score, s.finished)
                     IS NOT DISTINCT FROM (g.child_id, g.problem_set, g.level_offset,
                                           g.started_at_ms, g.ended_at_ms, g.score, g.finished))
       AND NOT EXISTS (
           (SELECT seq, landed_at_ms, question, answer, outcome FROM landings
                WHERE game_id = sent_id
            EXCEPT ALL
            SELECT * FROM jsonb_populate_recordset(NULL::sent_landing, sent -> 'landings'))
           UNION ALL
           (SELECT * FROM jsonb_populate_recordset(NULL::sent_landing, sent -> 'landings')
            EXCEPT ALL
            SELECT seq, landed_at_ms, question, answer, outcome FROM landings
                WHERE game_id = sent_id)) THEN
        RETURN false;
    END IF;
    RAISE EXCEPTION 'the server holds another game under the id %', sent_id
        USING ERRCODE = 'unique_violation';
END
$$;

-- The one way a classroom's login adds to the record: one whole game with its landings, as JSON:
--
--   {"id": "<uuid>", "child_id": 7, "problem_set": 2, "level_offset": 0,
--    "started_at_ms": ..., "ended_at_ms": ..., "score": 40, "finished": true,
--    "landings": [{"seq": 0, "landed_at_ms": ..., "question": "3+4", "answer": "7",
--                  "outcome": 0}, ...]}
--
-- True when the game is stored now; false when the server held that very game already (sent
-- before, its answer lost), which changes nothing. Refused whole, with nothing stored: a game
-- of the same id and other content (23505), a game of no child of the class (23503), a value
-- of the wrong kind (22...), and a game no play of the rules makes (23514): a score below 0 or
-- above what its landings can have scored, an end before its start, times outside a year
-- before to a day after the server's clock, a landing outside its game's time, landings not
-- numbered 0 to n - 1, a landing whose question is not one of its set's facts or whose answer
-- is not the question's, and a finished game without a landing (every game's first pair
-- lands: a game ends only when a settled cell holds an entry cell).
CREATE FUNCTION pondwise_send_game(game jsonb) RETURNS boolean
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    -- The most a pair's landing can score, cascades and all: every cell of the board (60) in
    -- meetings of at most 14 neighbours each (10 x 14 x 60), and at most 30 meetings each with
    -- a chain of at most 60 (20 x 60 x 30). A pair is two landings.
    most_per_landing constant bigint := (10 * 14 * 60 + 20 * 60 * 30) / 2;
    day_ms constant bigint := 86400000;
    now_ms constant bigint := (extract(epoch FROM statement_timestamp()) * 1000)::bigint;
    g games;
    landing_count bigint;
    numbered boolean;
    first_landing bigint;
    last_landing bigint;
    unknown_fact text;
    inserted integer;
BEGIN
    IF jsonb_typeof(game) IS DISTINCT FROM 'object'
       OR jsonb_typeof(game -> 'landings') IS DISTINCT FROM 'array'
       OR EXISTS (SELECT FROM jsonb_array_elements(game -> 'landings') l
                  WHERE jsonb_typeof(l) <> 'object') THEN
        RAISE EXCEPTION 'a game is an object whose landings are an array of objects'
            USING ERRCODE = 'check_violation';
    END IF;
    g := jsonb_populate_record(NULL::games, game);
    IF g.id IS NULL THEN
        RAISE EXCEPTION 'a game needs its id' USING ERRCODE = 'not_null_violation';
    END IF;

    -- The same game again: nothing to do. Another game under its id: refused.
    IF EXISTS (SELECT FROM games WHERE id = g.id) THEN
        RETURN pondwise_same_game(game);
    END IF;

    SELECT count(*),
           count(*) = count(DISTINCT l.seq) AND coalesce(min(l.seq), 0) = 0
               AND coalesce(max(l.seq), -1) = count(*) - 1,
           min(l.landed_at_ms), max(l.landed_at_ms)
        INTO landing_count, numbered, first_landing, last_landing
        FROM jsonb_populate_recordset(NULL::sent_landing, game -> 'landings') l;
    IF NOT numbered THEN
        RAISE EXCEPTION 'the landings of game % are not numbered 0 to %', g.id, landing_count - 1
            USING ERRCODE = 'check_violation';
    END IF;
    IF g.finished AND landing_count = 0 THEN
        RAISE EXCEPTION 'game % is finished without a landing', g.id
            USING ERRCODE = 'check_violation';
    END IF;
    IF g.score < 0 OR g.score > most_per_landing * landing_count THEN
        RAISE EXCEPTION 'game % has a score of % from % landings', g.id, g.score, landing_count
            USING ERRCODE = 'check_violation';
    END IF;
    IF g.ended_at_ms < g.started_at_ms THEN
        RAISE EXCEPTION 'game % ends before it starts', g.id USING ERRCODE = 'check_violation';
    END IF;
    IF g.started_at_ms < now_ms - 366 * day_ms OR g.ended_at_ms > now_ms + day_ms THEN
        RAISE EXCEPTION 'game % was not played within a year of the server''s clock', g.id
            USING ERRCODE = 'check_violation';
    END IF;
    IF first_landing < g.started_at_ms OR last_landing > g.ended_at_ms THEN
        RAISE EXCEPTION 'a landing of game % lies outside its game''s time', g.id
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT format('%s = %s', l.question, l.answer) INTO unknown_fact
        FROM jsonb_populate_recordset(NULL::sent_landing, game -> 'landings') l
        WHERE NOT EXISTS (SELECT FROM facts f WHERE f.problem_set = g.problem_set
                          AND f.question = l.question AND f.answer = l.answer)
        LIMIT 1;
    IF unknown_fact IS NOT NULL THEN
        RAISE EXCEPTION 'game % has a landing % that is no fact of set %', g.id, unknown_fact,
            g.problem_set USING ERRCODE = 'check_violation';
    END IF;

    -- Two machines of one login may send the same game at once: the second waits here for the
    -- first's commit, and then finds the game there.
    INSERT INTO games (id, child_id, problem_set, level_offset, started_at_ms, ended_at_ms,
                       score, finished)
        VALUES (g.id, g.child_id, g.problem_set, g.level_offset, g.started_at_ms,
                g.ended_at_ms, g.score, g.finished)
        ON CONFLICT (id) DO NOTHING;
    GET DIAGNOSTICS inserted = ROW_COUNT;
    IF inserted = 0 THEN
        RETURN pondwise_same_game(game);
    END IF;
    INSERT INTO landings (game_id, seq, child_id, problem_set, landed_at_ms, question, answer,
                          outcome)
        SELECT g.id, l.seq, g.child_id, g.problem_set, l.landed_at_ms, l.question, l.answer,
               l.outcome
        FROM jsonb_populate_recordset(NULL::sent_landing, game -> 'landings') l;
    RETURN true;
END
$$;

-- The class's own groups, made where missing; whatever made them before, they never log in
-- themselves. Nobody but they and the database's owner reaches this class, and nobody may make
-- objects of their own in it, temporary ones included. Version 1's groups, shared by every
-- class of the server, keep no right here.
DO $$
DECLARE
    pupil constant text := current_database() || '_pupil';
    teacher constant text := current_database() || '_teacher';
    shared text;
    own text;
BEGIN
    FOREACH own IN ARRAY ARRAY[pupil, teacher] LOOP
        IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = own) THEN
            EXECUTE format('CREATE ROLE %I NOLOGIN', own);
        END IF;
        EXECUTE format('ALTER ROLE %I NOLOGIN', own);
    END LOOP;
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    FOREACH shared IN ARRAY ARRAY['pondwise_pupil', 'pondwise_teacher'] LOOP
        IF EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = shared) THEN
            EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), shared);
            EXECUTE format('REVOKE ALL ON SCHEMA public FROM %I', shared);
            EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %I', shared);
            EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %I', shared);
        END IF;
    END LOOP;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I, %I', current_database(), pupil, teacher);
    EXECUTE 'REVOKE ALL ON SCHEMA public FROM PUBLIC';
    EXECUTE 'REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC';
    EXECUTE 'REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC';
    EXECUTE 'REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC';
    EXECUTE format('GRANT USAGE ON SCHEMA public TO %I, %I', pupil, teacher);

    -- A pupil reads the class's record and sends games through the door; nothing is ever
    -- written, changed or deleted by one in the tables themselves.
    EXECUTE format('GRANT SELECT ON pondwise_schema, children, games, landings, facts TO %I, %I',
                   pupil, teacher);
    EXECUTE format('GRANT EXECUTE ON FUNCTION pondwise_send_game(jsonb) TO %I, %I',
                   pupil, teacher);

    -- A teacher may what a pupil may, and keeps the list of children. A child's number and the
    -- day they were added come from the server only. Deleting a child takes their games and
    -- landings with them although a teacher may delete neither: PostgreSQL runs a cascade as
    -- the owner of the table it deletes from.
    EXECUTE format('GRANT INSERT (name), UPDATE (name), DELETE ON children TO %I', teacher);
    EXECUTE format('GRANT USAGE ON SEQUENCE children_id_seq TO %I', teacher);
END
$$;

UPDATE pondwise_schema SET version = 2;

COMMIT;
