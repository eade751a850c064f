-- Stored queries of the account-set database: month-end balances, movement totals, opening
-- balances and next year's opening rows.
-- Format as in lists_and_vouchers.sql: a "-- query:" line, a "-- params:" line with the
-- declared parameters in binding order, then one SELECT ending with a semicolon.
--
-- Every balance is signed on the account's direction kjfx (0 debit, 1 credit); an account
-- missing from the chart has a Null direction and takes the credit branch. A Null
-- auxiliary subject pairs with a Null subject (IS), in every query here and in the ledgers. Sums are rounded
-- after summing with the database's round (a tie goes to the even digit): amounts to 2
-- decimals, quantities to 4. A figure without a source row stays Null, except the balances
-- slYE and jeYE, which count every Null term as 0.
--
-- The level-1 ancestor of a code is the kjkmGL row with jc = 1 whose code is the code's
-- first characters. It is found by joining the distinct lengths of the level-1 codes and
-- looking each prefix up through the code index, which stays cheap over a year of lines.

-- Month-end balance per account and auxiliary subject.
-- query: JDY_YM_Kmfz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year, kjdm, fzdm1,
       round(sum(jfSL), 4) AS jfslYJ, round(sum(jfJE), 2) AS jfjeYJ,
       round(sum(dfSL), 4) AS dfslYJ, round(sum(dfJE), 2) AS dfjeYJ
FROM _1km1y_pzGL
WHERE month = :myMonth
GROUP BY year, kjdm, fzdm1;

-- query: JDY_YM_Kmfz2_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year, kjdm, fzdm1, jfSL AS jfsl, jfJE AS jfje, dfSL AS dfsl, dfJE AS dfje
FROM _1km1y_pzGL WHERE month <= :myMonth
UNION ALL
SELECT year, kjdm, fzdm1, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ
FROM _1km1y_yeGL WHERE month <= :myMonth;

-- query: JDY_YM_Kmfz2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year, kjdm, fzdm1,
       round(sum(jfsl), 4) AS jfslLJ, round(sum(jfje), 2) AS jfjeLJ,
       round(sum(dfsl), 4) AS dfslLJ, round(sum(dfje), 2) AS dfjeLJ
FROM JDY_YM_Kmfz2_1
GROUP BY year, kjdm, fzdm1;

-- The keys: every pair with an opening row in the year (whatever its month), with
-- movements in the month or with cumulative movements up to it.
-- query: JDY_YM_Kmfz3_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm, fzdm1 FROM _1km1y_yeGL
UNION
SELECT kjdm, fzdm1 FROM JDY_YM_Kmfz1
UNION
SELECT kjdm, fzdm1 FROM JDY_YM_Kmfz2;

-- query: JDY_YM_Kmfz3_2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT k.kjdm, k.fzdm1, y.ncSL, y.ncJE, y.SL, y.JE
FROM JDY_YM_Kmfz3_1 AS k
LEFT JOIN _1km1y_yeGL AS y ON y.kjdm = k.kjdm AND y.fzdm1 IS k.fzdm1;

-- query: JDY_YM_Kmfz3_3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.kjdm, a.fzdm1, a.ncSL, a.ncJE, a.SL, a.JE,
       m.jfslYJ, m.jfjeYJ, m.dfslYJ, m.dfjeYJ
FROM JDY_YM_Kmfz3_2 AS a
LEFT JOIN JDY_YM_Kmfz1 AS m ON m.kjdm = a.kjdm AND m.fzdm1 IS a.fzdm1;

-- query: JDY_YM_Kmfz3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT :myYear AS year, :myMonth AS month, a.kjdm, a.fzdm1, a.ncSL, a.ncJE, a.SL, a.JE,
       a.jfslYJ, a.jfjeYJ, a.dfslYJ, a.dfjeYJ,
       c.jfslLJ, c.jfjeLJ, c.dfslLJ, c.dfjeLJ
FROM JDY_YM_Kmfz3_3 AS a
LEFT JOIN JDY_YM_Kmfz2 AS c ON c.kjdm = a.kjdm AND c.fzdm1 IS a.fzdm1;

-- query: JDY_YM_Kmfz4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT f.*, k.lb AS kjlb, k.fx AS kjfx, k.sx AS kjsx, k.hb AS kjhb
FROM JDY_YM_Kmfz3 AS f
LEFT JOIN kjkmGL AS k ON k.dm = f.kjdm;

-- The most used query of the system: what the chain JDY_YM_Kmfz1 .. JDY_YM_Kmfz4 gives plus
-- the balances, computed by code (core/schema/BalanceFunctions.cpp) from the month sums of
-- the lines the database keeps (pzMonthSums, one row per pair for the month), or in one
-- walk of the covering index pzGL_year_kjdm_fzdm1 where it keeps none, with sums that add
-- as decimals. A pair with two opening rows gives two rows, as the chain's join does; rows
-- come in (kjdm, fzdm1) order.
-- query: JDY_YM_Kmfz5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year, month, kjdm, fzdm1, ncSL, ncJE, SL, JE,
       jfslYJ, jfjeYJ, dfslYJ, dfjeYJ, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ,
       kjlb, kjfx, kjsx, kjhb, slYE, jeYE
FROM korvel_month_balances(:myKjdm1, :myKjdm2, :myYear, :myMonth);

-- Names and labels on top of the balances.
-- query: JDY_YM_Kmfz6_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT f.*, e.mc AS kjkmmc
FROM JDY_YM_Kmfz5 AS f
LEFT JOIN kjkmEndALL AS e ON e.dm = f.kjdm;

-- query: JDY_YM_Kmfz6
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT f.*, z.mc AS fzkmmc, z.dwmc AS fzkmdwmc, z.bh AS fzkmbh, z.sx AS fzkmsx
FROM JDY_YM_Kmfz6_1 AS f
LEFT JOIN fzkmGL AS z ON z.ID = f.fzdm1;

-- query: JDY_YM_Kmfz7
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year AS [年], kjdm AS [科目代码], kjkmmc AS [科目名称], fzdm1 AS [辅助代码],
       fzkmmc AS [辅助科目名称], kjfx AS [余额方向], ncJE AS [年初余额],
       jfjeYJ AS [借方月计], dfjeYJ AS [贷方月计], jfjeLJ AS [借方累计], dfjeLJ AS [贷方累计],
       jeYE AS [余额], ncSL AS [年初数量或外币余额], jfslYJ AS [借方数量或外币月计],
       dfslYJ AS [贷方数量或外币月计], jfslLJ AS [借方数量或外币累计],
       dfslLJ AS [贷方数量或外币累计], slYE AS [数量或外币余额]
FROM JDY_YM_Kmfz6;

-- Per leaf account.
-- query: JDY_YM_Kmmx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year, kjdm, kjlb, kjfx, kjsx, month,
       round(sum(ncJE), 2) AS ncYE0, round(sum(jfjeYJ), 2) AS jfYJ, round(sum(dfjeYJ), 2) AS dfYJ,
       round(sum(jfjeLJ), 2) AS jfLJ, round(sum(dfjeLJ), 2) AS dfLJ,
       round(sum(jeYE), 2) AS YE, round(sum(JE), 2) AS ncYE1
FROM JDY_YM_Kmfz5
GROUP BY year, month, kjdm, kjlb, kjfx, kjsx;

-- query: JDY_YM_Kmmx2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT m.year AS [年], m.kjdm AS [科目代码], e.mc AS [科目名称], m.kjfx AS [余额方向],
       m.ncYE0 AS [年初余额], m.jfYJ AS [借方月计], m.dfYJ AS [贷方月计],
       m.jfLJ AS [借方累计], m.dfLJ AS [贷方累计], m.YE AS [余额]
FROM JDY_YM_Kmmx1 AS m
LEFT JOIN kjkmEndALL AS e ON e.dm = m.kjdm
ORDER BY m.kjdm;

-- Per level-1 account; the direction grouped is the leaf's.
-- query: JDY_YM_Kmzz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT f.year, a.dm AS kjdm, a.mc, f.kjfx, f.month,
       round(sum(f.ncJE), 2) AS ncYE0, round(sum(f.jfjeYJ), 2) AS jfYJ, round(sum(f.dfjeYJ), 2) AS dfYJ,
       round(sum(f.jfjeLJ), 2) AS jfLJ, round(sum(f.dfjeLJ), 2) AS dfLJ,
       round(sum(f.jeYE), 2) AS YE, round(sum(f.JE), 2) AS ncYE1
FROM JDY_YM_Kmfz5 AS f
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(f.kjdm, 1, w.n) AND a.jc = 1
GROUP BY f.year, f.month, a.dm, a.mc, f.kjfx
ORDER BY f.year, f.month, a.dm;

-- query: JDY_YM_Kmzz2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year AS [年], kjdm AS [科目代码], mc AS [科目名称], kjfx AS [余额方向],
       ncYE0 AS [年初余额], jfYJ AS [借方月计], dfYJ AS [贷方月计],
       jfLJ AS [借方累计], dfLJ AS [贷方累计], YE AS [余额]
FROM JDY_YM_Kmzz1;

-- Movement totals of the year's voucher lines, per month and per year.
-- query: JD_YM_Kmfz0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjdm, fzdm1,
       round(sum(jfSL), 4) AS jfslHJ, round(sum(jfJE), 2) AS jfjeHJ,
       round(sum(dfSL), 4) AS dfslHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL
GROUP BY year, month, kjdm, fzdm1
ORDER BY year, month, kjdm, fzdm1;

-- query: JD_YM_Kmfz1_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, e.mc AS kjkmmc
FROM JD_YM_Kmfz0 AS t
LEFT JOIN kjkmEndALL AS e ON e.dm = t.kjdm
ORDER BY t.year, t.month, t.kjdm, t.fzdm1;

-- query: JD_YM_Kmfz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, z.mc AS fzkmmc, z.dwmc AS fzkmdwmc, z.bh AS fzkmbh, z.sx AS fzkmsx
FROM JD_YM_Kmfz1_1 AS t
LEFT JOIN fzkmGL AS z ON z.ID = t.fzdm1
ORDER BY t.year, t.month, t.kjdm, t.fzdm1;

-- query: JD_YM_Kmmx0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjdm, round(sum(jfJE), 2) AS jfjeHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL
GROUP BY year, month, kjdm
ORDER BY year, month, kjdm;

-- query: JD_YM_Kmmx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, e.mc
FROM JD_YM_Kmmx0 AS t
LEFT JOIN kjkmEndALL AS e ON e.dm = t.kjdm
ORDER BY t.year, t.month, t.kjdm;

-- The lines are summed per leaf first and the sums per level-1 account rounded at the end.
-- query: JD_YM_Kmzz
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.year, t.month, a.dm AS kjdm, a.mc,
       round(sum(t.jf), 2) AS jfjeHJ, round(sum(t.df), 2) AS dfjeHJ
FROM (SELECT year, month, kjdm, sum(jfJE) AS jf, sum(dfJE) AS df
      FROM _1km1y_pzGL GROUP BY year, month, kjdm) AS t
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(t.kjdm, 1, w.n) AND a.jc = 1
GROUP BY t.year, t.month, a.dm, a.mc
ORDER BY t.year, t.month, a.dm;

-- query: JD_Y_Kmfz0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, kjdm, fzdm1,
       round(sum(jfSL), 4) AS jfslHJ, round(sum(jfJE), 2) AS jfjeHJ,
       round(sum(dfSL), 4) AS dfslHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL
GROUP BY year, kjdm, fzdm1
ORDER BY year, kjdm, fzdm1;

-- query: JD_Y_Kmfz1_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, e.mc AS kjkmmc
FROM JD_Y_Kmfz0 AS t
LEFT JOIN kjkmEndALL AS e ON e.dm = t.kjdm
ORDER BY t.year, t.kjdm, t.fzdm1;

-- query: JD_Y_Kmfz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, z.mc AS fzkmmc, z.dwmc AS fzkmdwmc, z.bh AS fzkmbh, z.sx AS fzkmsx
FROM JD_Y_Kmfz1_1 AS t
LEFT JOIN fzkmGL AS z ON z.ID = t.fzdm1
ORDER BY t.year, t.kjdm, t.fzdm1;

-- query: JD_Y_Kmmx0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, kjdm, round(sum(jfJE), 2) AS jfjeHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1y_pzGL
GROUP BY year, kjdm
ORDER BY year, kjdm;

-- query: JD_Y_Kmmx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.*, e.mc
FROM JD_Y_Kmmx0 AS t
LEFT JOIN kjkmEndALL AS e ON e.dm = t.kjdm
ORDER BY t.year, t.kjdm;

-- query: JD_Y_Kmzz
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT t.year, a.dm AS kjdm, a.mc,
       round(sum(t.jf), 2) AS jfjeHJ, round(sum(t.df), 2) AS dfjeHJ
FROM (SELECT year, kjdm, sum(jfJE) AS jf, sum(dfJE) AS df
      FROM _1km1y_pzGL GROUP BY year, kjdm) AS t
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(t.kjdm, 1, w.n) AND a.jc = 1
GROUP BY t.year, a.dm, a.mc
ORDER BY t.year, a.dm;

-- Opening balances of the year.
-- query: YE_NC_Kmfz1_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT y.*, e.mc AS kjkmmc
FROM _1km1yx_yeGL AS y
LEFT JOIN kjkmEndALL AS e ON e.dm = y.kjdm;

-- query: YE_NC_Kmfz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT y.*, z.mc AS fzkmmc, z.dwmc AS fzkmdwmc
FROM YE_NC_Kmfz1_1 AS y
LEFT JOIN fzkmGL AS z ON z.ID = y.fzdm1
ORDER BY y.year, y.month, y.kjdm, z.mc;

-- query: YE_NC_Kmmx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT y.year, y.month, y.kjdm AS dm, e.mc, y.kjfx,
       round(sum(y.ncJE), 2) AS ncje1, round(sum(y.jfjeLJ), 2) AS jfjelj1,
       round(sum(y.dfjeLJ), 2) AS dfjelj1, round(sum(y.JE), 2) AS je1
FROM _1km1yx_yeGL AS y
LEFT JOIN kjkmEndALL AS e ON e.dm = y.kjdm
GROUP BY y.year, y.month, y.kjdm, e.mc, y.kjfx
ORDER BY y.year, y.month, y.kjdm;

-- query: YE_NC_Kmzz1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT y.year, y.month, a.dm, a.mc, y.kjfx,
       round(sum(y.ncJE), 2) AS ncje1, round(sum(y.jfjeLJ), 2) AS jfjelj1,
       round(sum(y.dfjeLJ), 2) AS dfjelj1, round(sum(y.JE), 2) AS je1
FROM _1km1yx_yeGL AS y
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(y.kjdm, 1, w.n) AND a.jc = 1
GROUP BY y.year, y.month, a.dm, a.mc, y.kjfx
ORDER BY y.year, y.month, a.dm;

-- Each opening row split onto the debit or credit side by the account's direction.
-- query: yeGL2x
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjdm, fzdm1, kjfx, kjsx,
       CASE WHEN kjfx = 0 THEN JE ELSE 0 END AS jfje1, CASE WHEN kjfx = 0 THEN 0 ELSE JE END AS dfje1,
       CASE WHEN kjfx = 0 THEN SL ELSE 0 END AS jfsl1, CASE WHEN kjfx = 0 THEN 0 ELSE SL END AS dfsl1,
       CASE WHEN kjfx = 0 THEN ncJE ELSE 0 END AS ncjfje1, CASE WHEN kjfx = 0 THEN 0 ELSE ncJE END AS ncdfje1,
       CASE WHEN kjfx = 0 THEN ncSL ELSE 0 END AS ncjfsl1, CASE WHEN kjfx = 0 THEN 0 ELSE ncSL END AS ncdfsl1,
       jfjeLJ, dfjeLJ, jfslLJ, dfslLJ
FROM _1km1yx_yeGL;

-- query: yeGL3s
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjdm, fzdm1, kjfx, kjsx,
       sum(ncjfje1) AS ncjfje, sum(ncdfje1) AS ncdfje, sum(jfjeLJ) AS jfjeLJ1, sum(dfjeLJ) AS dfjeLJ1,
       sum(jfje1) AS jfje, sum(dfje1) AS dfje,
       sum(ncjfsl1) AS ncjfsl, sum(ncdfsl1) AS ncdfsl, sum(jfslLJ) AS jfslLJ1, sum(dfslLJ) AS dfslLJ1,
       sum(jfsl1) AS jfsl, sum(dfsl1) AS dfsl
FROM yeGL2x
GROUP BY year, month, kjdm, fzdm1, kjfx, kjsx;

-- The opening lines of the ledgers.
-- query: yeGL4y
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM yeGL3s;

-- The opening trial balance per year and month.
-- query: YE_NC_YM
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month,
       round(sum(ncjfje1), 2) AS ncjfYE, round(sum(ncdfje1), 2) AS ncdfYE,
       round(sum(jfjeLJ), 2) AS jfLJ, round(sum(dfjeLJ), 2) AS dfLJ,
       round(sum(jfje1), 2) AS jfYE, round(sum(dfje1), 2) AS dfYE
FROM yeGL2x
GROUP BY year, month;

-- query: yeGL1x
-- params:
SELECT y.*, k.fx AS kjfx FROM yeGL AS y LEFT JOIN kjkmGL AS k ON k.dm = y.kjdm;

-- query: yeGLy
-- params: myYear Integer
SELECT * FROM yeGL WHERE year = :myYear;

-- query: yeGLyx
-- params: myYear Integer
SELECT * FROM yeGL1x WHERE year = :myYear;

-- Next year's opening rows: this year's start-month opening plus the whole year's net
-- movement, on the account's side.
-- query: NC1
-- params: myYear Integer
SELECT year, kjdm, fzdm1, sum(jfSL) AS jfslHJ, sum(jfJE) AS jfjeHJ, sum(dfSL) AS dfslHJ, sum(dfJE) AS dfjeHJ
FROM pzGL
WHERE year = :myYear
GROUP BY year, kjdm, fzdm1;

-- query: NC2
-- params: myYear Integer
SELECT n.*, k.fx AS kjfx FROM NC1 AS n LEFT JOIN kjkmGL AS k ON k.dm = n.kjdm;

-- query: NC3
-- params: myYear Integer
SELECT kjdm, fzdm1, kjfx,
       CASE WHEN kjfx = 0 THEN jfslHJ - dfslHJ ELSE dfslHJ - jfslHJ END AS SL2,
       CASE WHEN kjfx = 0 THEN jfjeHJ - dfjeHJ ELSE dfjeHJ - jfjeHJ END AS JE2
FROM NC2;

-- query: NC4_1
-- params: myYear Integer
SELECT kjdm, fzdm1 FROM NC1
UNION
SELECT kjdm, fzdm1 FROM yeGLy;

-- query: NC4_2
-- params: myYear Integer
SELECT k.kjdm, k.fzdm1, y.SL AS SL1, y.JE AS JE1
FROM NC4_1 AS k
LEFT JOIN yeGLy AS y ON y.kjdm = k.kjdm AND y.fzdm1 IS k.fzdm1;

-- query: NC4
-- params: myYear Integer
SELECT a.*, c.SL2, c.JE2
FROM NC4_2 AS a
LEFT JOIN NC3 AS c ON c.kjdm = a.kjdm AND c.fzdm1 IS a.fzdm1;

-- query: NC5
-- params: myYear Integer
SELECT :myYear + 1 AS year, 1 AS month, kjdm, fzdm1,
       (CASE WHEN SL1 <> 0 THEN SL1 ELSE 0 END) + (CASE WHEN SL2 <> 0 THEN SL2 ELSE 0 END) AS SL,
       (CASE WHEN JE1 <> 0 THEN JE1 ELSE 0 END) + (CASE WHEN JE2 <> 0 THEN JE2 ELSE 0 END) AS JE,
       (CASE WHEN SL1 <> 0 THEN SL1 ELSE 0 END) + (CASE WHEN SL2 <> 0 THEN SL2 ELSE 0 END) AS ncSL,
       (CASE WHEN JE1 <> 0 THEN JE1 ELSE 0 END) + (CASE WHEN JE2 <> 0 THEN JE2 ELSE 0 END) AS ncJE
FROM NC4;

-- query: NC6_1
-- params: myYear Integer
SELECT n.*, k.sx AS kjsx FROM NC5 AS n LEFT JOIN kjkmGL AS k ON k.dm = n.kjdm;

-- NC6 gives what NC6_1 with the auxiliary subjects' attribute gives, computed by code
-- (core/schema/BalanceFunctions.cpp): the year's lines summed per pair (December's month
-- sums up to it and those of the lines after it or without a month, or one walk of the
-- covering index), merged with the opening rows per pair. The next year's opening of a pair
-- is its balance-table closing figure for December.
-- query: NC6
-- params: myYear Integer
SELECT year, month, kjdm, fzdm1, SL, JE, ncSL, ncJE, kjsx, fzsx
FROM korvel_next_year_opening(:myYear);
