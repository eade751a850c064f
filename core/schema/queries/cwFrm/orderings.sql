-- Stored queries of the template database: six orderings of the template tables,
-- shipped for browsing; no operation opens them. Format as in ../cwWrk/lists_and_vouchers.sql.

-- query: auto_dy_zdbh_bh_fromKjdm
-- params:
SELECT * FROM pzautoDyGL2_0 ORDER BY zdbh, bh, fromKjdm;

-- query: auto_mc2_zdbh_bh_xh
-- params:
SELECT * FROM pzautoMcGL2_1_0 ORDER BY zdbh, bh, xh;

-- query: auto_mc_zdbh_bh_toKjdm
-- params:
SELECT * FROM pzautoMcGL2_0 ORDER BY zdbh, xh, toKjdm;

-- query: dm_zdbh
-- params:
SELECT * FROM kjkmGL0 ORDER BY dm, zdbh;

-- query: mc_zdbh
-- params:
SELECT * FROM kjkmGL0 ORDER BY mc, zdbh, dm;

-- query: zdbh_dm
-- params:
SELECT * FROM kjkmGL0 ORDER BY zdbh, dm;
