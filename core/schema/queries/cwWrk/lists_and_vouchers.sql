-- Stored queries of the account-set database: the base queries, account and
-- auxiliary-subject lists, voucher lists, voucher numbers and voucher checks.
-- Each query: a "-- query:" line with its name, a "-- params:" line with its declared
-- parameters and their types in binding order (callers' P1..P4 go to them in that order),
-- then one SELECT ending with a semicolon. A query names the queries it builds on like
-- tables and writes a parameter as :name; identifiers go bare or in [brackets].

-- Base queries: the voucher lines and opening rows of one year within an account range.
-- query: _1km1y_pzGL
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM pzGL WHERE (kjdm >= :myKjdm1) AND (kjdm <= :myKjdm2) AND (year = :myYear);

-- query: _1km1y_yeGL
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM yeGL WHERE (kjdm >= :myKjdm1) AND (kjdm <= :myKjdm2) AND (year = :myYear);

-- query: _1km1yx_pzGL
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT p.*, k.fx AS kjfx FROM _1km1y_pzGL AS p LEFT JOIN kjkmGL AS k ON k.dm = p.kjdm;

-- query: _1km1yx_yeGL
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT y.*, k.fx AS kjfx FROM _1km1y_yeGL AS y LEFT JOIN kjkmGL AS k ON k.dm = y.kjdm;

-- query: _1km_kjkmGL
-- params: myKjdm1 Text, myKjdm2 Text
SELECT * FROM kjkmGL WHERE (dm >= :myKjdm1) AND (dm <= :myKjdm2);

-- Account lists.
-- query: km0j
-- params:
SELECT * FROM kjkmGL WHERE mj <> 0 ORDER BY dm;

-- query: km1j
-- params:
SELECT * FROM kjkmGL WHERE jc = 1 ORDER BY dm;

-- query: km2j
-- params:
SELECT * FROM kjkmGL WHERE jc = 2 ORDER BY dm;

-- query: km3j
-- params:
SELECT * FROM kjkmGL WHERE jc = 3 ORDER BY dm;

-- query: km4j
-- params:
SELECT * FROM kjkmGL WHERE jc = 4 ORDER BY dm;

-- query: km5j
-- params:
SELECT * FROM kjkmGL WHERE jc = 5 ORDER BY dm;

-- query: km6j
-- params:
SELECT * FROM kjkmGL WHERE jc = 6 ORDER BY dm;

-- query: km7j
-- params:
SELECT * FROM kjkmGL WHERE jc = 7 ORDER BY dm;

-- query: km8j
-- params:
SELECT * FROM kjkmGL WHERE jc = 8 ORDER BY dm;

-- kmj1..kmj8 give each leaf the names and initials of its ancestors level by level.
-- The ancestor of level n is the level-n account whose code is the leaf code's first
-- characters; it is looked up through the code index, once per code length in use at
-- that level, for all leaves at once. A missing ancestor adds an empty name (the two blanks stay).
-- query: kmj1
-- params:
SELECT l.dm, coalesce(a.mc, '') AS mc1, coalesce(a.py, '') AS py1, coalesce(a.wb, '') AS wb1,
       l.jc, l.lb, l.fx, l.sx, l.hb, l.dj, l.flMc, l.bz
FROM kjkmGL AS l
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 1) AS a ON a.leaf = l.dm
WHERE l.mj <> 0;

-- query: kmj2
-- params:
SELECT p.dm, p.mc1 || '  ' || coalesce(a.mc, '') AS mc2, p.py1 || coalesce(a.py, '') AS py2,
       p.wb1 || coalesce(a.wb, '') AS wb2, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj1 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 2) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 2) AS a ON a.leaf = p.dm;

-- query: kmj3
-- params:
SELECT p.dm, p.mc2 || '  ' || coalesce(a.mc, '') AS mc3, p.py2 || coalesce(a.py, '') AS py3,
       p.wb2 || coalesce(a.wb, '') AS wb3, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj2 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 3) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 3) AS a ON a.leaf = p.dm;

-- query: kmj4
-- params:
SELECT p.dm, p.mc3 || '  ' || coalesce(a.mc, '') AS mc4, p.py3 || coalesce(a.py, '') AS py4,
       p.wb3 || coalesce(a.wb, '') AS wb4, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj3 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 4) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 4) AS a ON a.leaf = p.dm;

-- query: kmj5
-- params:
SELECT p.dm, p.mc4 || '  ' || coalesce(a.mc, '') AS mc5, p.py4 || coalesce(a.py, '') AS py5,
       p.wb4 || coalesce(a.wb, '') AS wb5, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj4 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 5) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 5) AS a ON a.leaf = p.dm;

-- query: kmj6
-- params:
SELECT p.dm, p.mc5 || '  ' || coalesce(a.mc, '') AS mc6, p.py5 || coalesce(a.py, '') AS py6,
       p.wb5 || coalesce(a.wb, '') AS wb6, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj5 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 6) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 6) AS a ON a.leaf = p.dm;

-- query: kmj7
-- params:
SELECT p.dm, p.mc6 || '  ' || coalesce(a.mc, '') AS mc7, p.py6 || coalesce(a.py, '') AS py7,
       p.wb6 || coalesce(a.wb, '') AS wb7, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj6 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 7) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 7) AS a ON a.leaf = p.dm;

-- query: kmj8
-- params:
SELECT p.dm, p.mc7 || '  ' || coalesce(a.mc, '') AS mc8, p.py7 || coalesce(a.py, '') AS py8,
       p.wb7 || coalesce(a.wb, '') AS wb8, p.jc, p.lb, p.fx, p.sx, p.hb, p.dj, p.flMc, p.bz
FROM kmj7 AS p
LEFT JOIN (SELECT x.dm AS leaf, a.mc, a.py, a.wb
           FROM kjkmGL AS x, (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 8) AS w, kjkmGL AS a
           WHERE x.mj <> 0 AND a.dm = substr(x.dm, 1, w.n) AND a.jc = 8) AS a ON a.leaf = p.dm;

-- One row per leaf with its full name: every level's name joined by two blanks.
-- query: kjkmEndALL
-- params:
SELECT dm, trim(mc8) COLLATE GBK AS mc, py8 COLLATE GBK AS py, wb8 COLLATE GBK AS wb, jc, lb, fx, sx, hb, dj, flMc, bz
FROM kmj8 ORDER BY dm;

-- query: kjkmEndALL_sx
-- params:
SELECT dm, py, wb, mc,
       CASE sx WHEN 1 THEN '户头' WHEN 2 THEN '日记账' WHEN 3 THEN '实物' WHEN 4 THEN '实物加数量'
               WHEN 13 THEN '固定资产折旧' WHEN 14 THEN '固定资产原值' WHEN 9 THEN '摊销或预提'
               WHEN 5 THEN '项目' WHEN 6 THEN '部门' WHEN 7 THEN '单位' ELSE '' END COLLATE GBK AS sx1,
       jc, lb, fx, sx
FROM kjkmEndALL ORDER BY dm;

-- query: kjkmEnd
-- params:
SELECT * FROM kjkmGL WHERE mj <> 0 ORDER BY dm;

-- query: kjkmEndNot
-- params:
SELECT * FROM kjkmGL WHERE mj = 0 ORDER BY dm;

-- query: kjkmEndALL_B
-- params:
SELECT * FROM kmj1
UNION ALL SELECT * FROM kmj2
UNION ALL SELECT * FROM kmj3
UNION ALL SELECT * FROM kmj4
UNION ALL SELECT * FROM kmj5
UNION ALL SELECT * FROM kmj6
UNION ALL SELECT * FROM kmj7
UNION ALL SELECT * FROM kmj8
ORDER BY dm;

-- query: kjkmIsUse
-- params:
SELECT k.dm FROM kjkmGL AS k
WHERE k.dm IN (SELECT p.kjdm FROM pzGL AS p) OR k.dm IN (SELECT y.kjdm FROM yeGL AS y)
ORDER BY k.dm;

-- query: kjkmNotUse
-- params:
SELECT k.dm FROM kjkmGL AS k
WHERE k.dm NOT IN (SELECT p.kjdm FROM pzGL AS p WHERE p.kjdm IS NOT NULL)
  AND k.dm NOT IN (SELECT y.kjdm FROM yeGL AS y WHERE y.kjdm IS NOT NULL)
ORDER BY k.dm;

-- Auxiliary-subject lists.
-- query: fzkmGL_sx_all
-- params:
SELECT py, wb, mc, CASE WHEN bh IN (1, 2) THEN '户头[或日记账]' WHEN bh IN (3, 4) THEN '实物[或加数量]'
            WHEN bh IN (13, 14) THEN '固定资产' WHEN bh = 9 THEN '摊销或预提' WHEN bh = 5 THEN '项目'
            WHEN bh = 6 THEN '部门' WHEN bh = 7 THEN '单位' ELSE '' END COLLATE GBK AS bh1,
       bh, ID AS id, sx, flMc AS flMC
FROM fzkmGL ORDER BY bh, mc;

-- The subjects of one category usable under one account: undedicated or dedicated to it.
-- query: fzkmGL_sx_1bh1kj
-- params: myFzBH Long, myKjdm Text
SELECT py, wb, mc, CASE WHEN bh IN (1, 2) THEN '户头[或日记账]' WHEN bh IN (3, 4) THEN '实物[或加数量]'
            WHEN bh IN (13, 14) THEN '固定资产' WHEN bh = 9 THEN '摊销或预提' WHEN bh = 5 THEN '项目'
            WHEN bh = 6 THEN '部门' WHEN bh = 7 THEN '单位' ELSE '' END COLLATE GBK AS bh1,
       bh, ID AS id, sx, flMc AS flMC
FROM fzkmGL
WHERE (bh = :myFzBH) AND ((flMc = :myKjdm) OR (length(flMc) <= 0) OR (flMc IS NULL))
ORDER BY mc;

-- query: fzkmIsUse
-- params:
SELECT f.ID AS id FROM fzkmGL AS f
WHERE f.ID IN (SELECT p.fzdm1 FROM pzGL AS p) OR f.ID IN (SELECT p.fzdm2 FROM pzGL AS p)
   OR f.ID IN (SELECT y.fzdm1 FROM yeGL AS y)
ORDER BY f.ID;

-- query: fzkmNotUse
-- params:
SELECT f.ID AS id FROM fzkmGL AS f
WHERE f.ID NOT IN (SELECT p.fzdm1 FROM pzGL AS p WHERE p.fzdm1 IS NOT NULL)
  AND f.ID NOT IN (SELECT p.fzdm2 FROM pzGL AS p WHERE p.fzdm2 IS NOT NULL)
  AND f.ID NOT IN (SELECT y.fzdm1 FROM yeGL AS y WHERE y.fzdm1 IS NOT NULL)
ORDER BY f.ID;

-- Voucher lists: each keeps the rows of the one before and adds names.
-- query: A1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT ID AS id, year, month, day, pzh, pzh2, XhinPzh, fjs, zy, kjdm, kjsx, fzdm1, fzdm2, fzsx, qtxx1, qtxx2,
       jfSL, jfDJ, jfJE, dfSL, dfDJ, dfJE,
       CASE WHEN IsAuto <> 0 THEN '是' ELSE '否' END COLLATE GBK AS IsAuto1,
       CASE WHEN IsCheck <> 0 THEN '是' ELSE '否' END COLLATE GBK AS IsCheck1,
       CASE WHEN IsJZ <> 0 THEN '是' ELSE '否' END COLLATE GBK AS IsJZ1,
       zdRen, shRen, jzRen, zgRen, bz
FROM _1km1y_pzGL
ORDER BY year, month, pzh, XhinPzh;

-- query: A2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, e.mc AS kjkmMc FROM A1 AS v LEFT JOIN kjkmEndALL AS e ON e.dm = v.kjdm
ORDER BY year, month, pzh, XhinPzh;

-- query: A3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, f.mc AS fzkmmc1, f.flMc AS fzkmFLMC FROM A2 AS v LEFT JOIN fzkmGL AS f ON f.ID = v.fzdm1
ORDER BY year, month, pzh, XhinPzh;

-- query: A4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, f.mc AS fzkmmc2 FROM A3 AS v LEFT JOIN fzkmGL AS f ON f.ID = v.fzdm2
ORDER BY year, month, pzh, XhinPzh;

-- A line whose account is missing from the chart drops out here.
-- query: A5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, k.lb, k.fx, k.sx, k.hb FROM A4 AS v INNER JOIN kjkmGL AS k ON k.dm = v.kjdm
ORDER BY year, month, pzh, XhinPzh;

-- First-level variants: each line with its level-1 account.
-- query: A2_1j
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, k.dm AS kjdm_1j, k.mc AS kjkmMc
FROM A1 AS v
     INNER JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
     INNER JOIN kjkmGL AS k ON k.dm = substr(v.kjdm, 1, w.n) AND k.jc = 1
ORDER BY year, month, pzh, XhinPzh;

-- query: A3_1j
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT v.*, f.mc AS fzkmmc1, f.flMc AS fzkmFLMC FROM A2_1j AS v LEFT JOIN fzkmGL AS f ON f.ID = v.fzdm1
ORDER BY year, month, pzh, XhinPzh;

-- Voucher numbers.
-- query: Pzh_YMPzhALL
-- params:
SELECT DISTINCT year, month, pzh FROM pzGL ORDER BY year, month, pzh;

-- query: Pzh_YMPzhALL2
-- params:
SELECT DISTINCT year, month, pzh, pzh2 FROM pzGL ORDER BY year, month, pzh, pzh2;

-- One row per line, so a voucher with several lines is listed once per line.
-- query: Pzh_YMPzhIllegal
-- params:
SELECT year, month, pzh FROM pzGL WHERE pzh <= 0 ORDER BY year, month, pzh;

-- query: pzh_YMPzhSum_1
-- params:
SELECT year, month, max(pzh) AS pzhMax, max(pzh2) AS pzh2Max FROM pzGL GROUP BY year, month;

-- query: pzh_YMPzhSum_2
-- params:
SELECT year, month, count(*) AS pzhSum FROM Pzh_YMPzhALL GROUP BY year, month;

-- pzhSum below pzhMax shows a gap in the numbering. What pzh_YMPzhSum_1 joined to
-- pzh_YMPzhSum_2 gives, computed by code (core/schema/BalanceFunctions.cpp) in one walk of
-- the index pzGL_year_month_pzh_pzh2: the distinct voucher numbers count a missing number
-- once, as the distinct list does, and a line without year or month has no count, as the
-- join finds none for it. A condition on year and month narrows the walk to that month.
-- query: Pzh_YMPzhSum
-- params:
SELECT year, month, pzhMax, pzh2Max, pzhSum
FROM korvel_voucher_numbers()
ORDER BY year, month;

-- The budget vouchers of a month, once per budget number they carry.
-- query: ys_pzh_pzh2
-- params: myYear Integer, myMonth Integer
SELECT DISTINCT p.year, p.month, p.pzh, p.pzh2
FROM pzGL AS p INNER JOIN kjkmGL AS k ON k.dm = p.kjdm
WHERE (p.year = :myYear) AND (p.month = :myMonth) AND (k.lb >= 10) AND (k.lb <= 19)
ORDER BY p.year, p.month, p.pzh;

-- Voucher checks: debit and credit totals rounded to 2 decimals.
-- query: JD_YM
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, round(sum(jfJE), 2) AS jfjeHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL GROUP BY year, month ORDER BY year, month;

-- query: JD_YM2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT p.year, p.month, round(sum(p.jfJE), 2) AS jfjeHJ_ys, round(sum(p.dfJE), 2) AS dfjeHJ_ys
FROM _1km1y_pzGL AS p INNER JOIN kjkmGL AS k ON k.dm = p.kjdm
WHERE k.lb > 6 GROUP BY p.year, p.month ORDER BY p.year, p.month;

-- query: JD_YM0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.year, t.month, t.jfjeHJ, t.dfjeHJ, b.jfjeHJ_ys, b.dfjeHJ_ys
FROM JD_YM AS t LEFT JOIN JD_YM2 AS b ON b.year = t.year AND b.month = t.month
ORDER BY t.year, t.month;

-- query: JD_YM_Not
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM JD_YM WHERE jfjeHJ <> dfjeHJ ORDER BY year, month;

-- query: JD_YM_Pzh
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, pzh, round(sum(jfJE), 2) AS jfjeHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL GROUP BY year, month, pzh ORDER BY year, month, pzh;

-- query: JD_YM_pzh2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT p.year, p.month, p.pzh, p.pzh2, round(sum(p.jfJE), 2) AS jfjeHJ_ys, round(sum(p.dfJE), 2) AS dfjeHJ_ys
FROM _1km1y_pzGL AS p INNER JOIN kjkmGL AS k ON k.dm = p.kjdm
WHERE k.lb > 6 GROUP BY p.year, p.month, p.pzh, p.pzh2 ORDER BY p.year, p.month, p.pzh, p.pzh2;

-- query: JD_YM_pzh0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.year, t.month, t.pzh, t.jfjeHJ, t.dfjeHJ, b.jfjeHJ_ys, b.dfjeHJ_ys
FROM JD_YM_Pzh AS t LEFT JOIN JD_YM_pzh2 AS b ON b.year = t.year AND b.month = t.month AND b.pzh = t.pzh
ORDER BY t.year, t.month, t.pzh;

-- query: JD_YM_Pzh_Not
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM JD_YM_Pzh WHERE jfjeHJ <> dfjeHJ ORDER BY year, month, pzh;

-- Voucher-line variants with the account's direction as kjfx.
-- query: pzGLx
-- params:
SELECT p.*, k.fx AS kjfx FROM pzGL AS p LEFT JOIN kjkmGL AS k ON k.dm = p.kjdm;

-- query: pzGLy
-- params: myYear Integer
SELECT * FROM pzGL WHERE year = :myYear;

-- query: pzGLxy
-- params: myYear Integer
SELECT * FROM pzGLx WHERE year = :myYear;

-- query: pzGLyx
-- params: myYear Integer
SELECT p.*, k.fx AS kjfx FROM pzGLy AS p LEFT JOIN kjkmGL AS k ON k.dm = p.kjdm;
