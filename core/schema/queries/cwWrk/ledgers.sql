-- Stored queries of the account-set database: the lines of the general ledger (Zbzz, per
-- level-1 account), the detail ledger (ZbmxA, per leaf account) and the auxiliary ledger
-- (Zbmf, per leaf account and auxiliary subject) for one year.
-- Format as in lists_and_vouchers.sql: a "-- query:" line, a "-- params:" line with the
-- declared parameters in binding order, then one SELECT ending with a semicolon.
--
-- Line flags: 0 opening line of a month-1 opening row ("上年结转"), 1 opening line of a
-- later start month ("上月结转"), 3 voucher line, 8 month total ("月    计"), 9 cumulative
-- total ("累    计"); the labels have four blanks between their two characters.
--
-- The chains below compute the ledgers in SQL; Zbzz13, ZbmxA13 and Zbmf14 give the same
-- rows computed by code, and are what the readers open. In the chains running balances
-- are window sums. The default frame of an ordered window runs from the partition's start
-- to the current row's last peer, so rows that share month, voucher number and summary
-- (line number in the auxiliary ledger) are "up to" one another and show the same balance,
-- as the ledgers require. The layer compares the text terms of
-- every ORDER BY (window orders included) with the collation GBK, the order the readers
-- sort by. Cumulative totals are window sums over the months in the same way.

-- General ledger. A row's level-1 code is that of the kjkmGL account with jc = 1 whose
-- code is the row's first characters; rows without one drop out. kjfx is the leaf's.
-- query: Zbzz2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT a.dm AS kjdm, y.kjfx, y.year, y.month,
       round(sum(y.jfje), 2) AS jfHJ, round(sum(y.dfje), 2) AS dfHJ
FROM yeGL4y AS y
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(y.kjdm, 1, w.n) AND a.jc = 1
GROUP BY a.dm, y.kjfx, y.year, y.month;

-- query: Zbzz3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, CASE WHEN month = 1 THEN 0 ELSE 1 END AS flag, kjfx, year, month,
       0 AS day, 0 AS pzh, 0 AS fjs,
       CASE WHEN month = 1 THEN '上年结转' ELSE '上月结转' END COLLATE GBK AS zy,
       jfHJ AS jfje, dfHJ AS dfje
FROM Zbzz2;

-- Lines of one voucher on one level-1 account with the same day, attachments and summary
-- become one line. Summaries are the same when they differ only in the case of ASCII
-- letters; the merged line shows the summary of its first line in the voucher (the least
-- line number, then the least ID).
-- query: Zbzz4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, 3 AS flag, kjfx, year, month, day, pzh, fjs, min(zy1) AS zy,
       round(sum(jfJE), 2) AS jfjehj, round(sum(dfJE), 2) AS dfjehj
FROM (SELECT a.dm AS kjdm, p.kjfx, p.year, p.month, p.day, p.pzh, p.fjs, p.zy AS zy0,
             p.jfJE, p.dfJE,
             first_value(p.zy) OVER (PARTITION BY a.dm, p.kjfx, p.year, p.month, p.day, p.pzh,
                                                  p.fjs, p.zy
                                     ORDER BY p.XhinPzh, p.ID) AS zy1
      FROM _1km1yx_pzGL AS p
      JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
      JOIN kjkmGL AS a ON a.dm = substr(p.kjdm, 1, w.n) AND a.jc = 1)
GROUP BY kjdm, kjfx, year, month, day, pzh, fjs, zy0;

-- query: Zbzz5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy, jfje, dfje FROM Zbzz3
UNION ALL
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy, jfjehj, dfjehj FROM Zbzz4;

-- The balance runs over every line of the level-1 account, whatever the leaf's direction;
-- its sign is the line's own direction.
-- query: Zbzz6
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy, jfje, dfje,
       CASE WHEN kjfx = 0 THEN round(rj - rd, 2) ELSE round(rd - rj, 2) END AS yeje
FROM (SELECT z.*, sum(z.jfje) OVER w AS rj, sum(z.dfje) OVER w AS rd
      FROM Zbzz5 AS z
      WINDOW w AS (PARTITION BY z.kjdm, z.year ORDER BY z.month, z.pzh, z.zy));

-- Opening lines keep their balance but show no amounts.
-- query: Zbzz7
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy,
       CASE WHEN flag < 3 THEN 0 ELSE jfje END AS jfje,
       CASE WHEN flag < 3 THEN 0 ELSE dfje END AS dfje, yeje
FROM Zbzz6;

-- query: Zbzz8
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT a.dm AS kjdm, p.kjfx, p.year, p.month,
       round(sum(p.jfJE), 2) AS jfjeHJ, round(sum(p.dfJE), 2) AS dfjeHJ
FROM _1km1yx_pzGL AS p
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(p.kjdm, 1, w.n) AND a.jc = 1
GROUP BY a.dm, p.kjfx, p.year, p.month;

-- query: Zbzz9_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT a.dm AS kjdm, y.kjfx, y.year, y.month, y.jfjeLJ1 AS jfje, y.dfjeLJ1 AS dfje
FROM yeGL4y AS y
JOIN (SELECT DISTINCT length(dm) AS n FROM kjkmGL WHERE jc = 1) AS w
JOIN kjkmGL AS a ON a.dm = substr(y.kjdm, 1, w.n) AND a.jc = 1
UNION ALL
SELECT kjdm, kjfx, year, month, jfjeHJ, dfjeHJ FROM Zbzz8;

-- query: Zbzz9
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjdm, sum(jfje) AS jfje, sum(dfje) AS dfje
FROM Zbzz9_1
GROUP BY year, month, kjfx, kjdm;

-- query: Zbzz10
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjdm,
       round(sum(jfje) OVER w, 2) AS jfje, round(sum(dfje) OVER w, 2) AS dfje
FROM Zbzz9
WINDOW w AS (PARTITION BY kjdm, year ORDER BY month);

-- query: Zbzz11
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, 8 AS flag, kjfx, year, month, 0 AS day, 0 AS pzh, 0 AS fjs, '月    计' COLLATE GBK AS zy,
       jfjeHJ AS jfje, dfjeHJ AS dfje
FROM Zbzz8
UNION ALL
SELECT kjdm, 9, kjfx, year, month, 0, 0, 0, '累    计', jfje, dfje FROM Zbzz10;

-- query: Zbzz12
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy, jfje, dfje, 0 AS yeje FROM Zbzz11;

-- The general ledger gives what Zbzz7 and Zbzz12 give together, computed by code
-- (core/schema/LedgerFunctions.cpp): the year's lines read once and sorted per level-1
-- account, the running balance and the cumulative totals taken in passes over them, sums
-- added as decimals.
-- query: Zbzz13
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year, month, day, pzh, fjs, zy, jfje, dfje, yeje
FROM korvel_general_ledger(:myKjdm1, :myKjdm2, :myYear)
ORDER BY kjdm, year, month, flag, pzh, zy;

-- query: Zbzz16
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year AS [年], month AS [月], day AS [日], pzh AS [凭证号],
       fjs AS [附件数], zy AS [摘要], jfje AS [借方金额], dfje AS [贷方金额], yeje AS [余额]
FROM Zbzz13;

-- Detail ledger: the same steps per account as booked, with its attribute.
-- query: ZbmxA2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, kjfx, kjsx, year, month, round(sum(jfje), 2) AS jfHJ, round(sum(dfje), 2) AS dfHJ
FROM yeGL4y
GROUP BY kjdm, kjfx, kjsx, year, month;

-- query: ZbmxA3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, CASE WHEN month = 1 THEN 0 ELSE 1 END AS flag, kjfx, kjsx, year, month,
       0 AS day, 0 AS pzh, 0 AS fjs,
       CASE WHEN month = 1 THEN '上年结转' ELSE '上月结转' END COLLATE GBK AS zy,
       jfHJ AS jfje, dfHJ AS dfje
FROM ZbmxA2;

-- Lines of one voucher on one account with the same day, attachments and summary become
-- one line, whatever their auxiliary subjects (not rounded), with the summary of its first
-- line as in Zbzz4.
-- query: ZbmxA4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, 3 AS flag, kjfx, kjsx, year, month, day, pzh, fjs, min(zy1) AS zy,
       sum(jfJE) AS jfjehj, sum(dfJE) AS dfjehj
FROM (SELECT kjdm, kjfx, kjsx, year, month, day, pzh, fjs, zy AS zy0, jfJE, dfJE,
             first_value(zy) OVER (PARTITION BY kjdm, kjfx, kjsx, year, month, day, pzh, fjs, zy
                                   ORDER BY XhinPzh, ID) AS zy1
      FROM _1km1yx_pzGL)
GROUP BY kjdm, kjfx, kjsx, year, month, day, pzh, fjs, zy0;

-- query: ZbmxA5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy, jfje, dfje FROM ZbmxA3
UNION ALL
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy, jfjehj, dfjehj FROM ZbmxA4;

-- query: ZbmxA6
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy, jfje, dfje,
       CASE WHEN kjfx = 0 THEN round(rj - rd, 2) ELSE round(rd - rj, 2) END AS yeje
FROM (SELECT z.*, sum(z.jfje) OVER w AS rj, sum(z.dfje) OVER w AS rd
      FROM ZbmxA5 AS z
      WINDOW w AS (PARTITION BY z.kjdm, z.year ORDER BY z.month, z.pzh, z.zy));

-- query: ZbmxA7
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy,
       CASE WHEN flag < 3 THEN 0 ELSE jfje END AS jfje,
       CASE WHEN flag < 3 THEN 0 ELSE dfje END AS dfje, yeje
FROM ZbmxA6;

-- query: ZbmxA8
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, kjfx, kjsx, year, month, round(sum(jfJE), 2) AS jfjeHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1yx_pzGL
GROUP BY kjdm, kjfx, kjsx, year, month;

-- query: ZbmxA9_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, kjfx, kjsx, year, month, jfjeLJ1 AS jfje, dfjeLJ1 AS dfje FROM yeGL4y
UNION ALL
SELECT kjdm, kjfx, kjsx, year, month, jfjeHJ, dfjeHJ FROM ZbmxA8;

-- query: ZbmxA9
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjsx, kjdm, sum(jfje) AS jfje, sum(dfje) AS dfje
FROM ZbmxA9_1
GROUP BY year, month, kjfx, kjsx, kjdm;

-- query: ZbmxA10
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjsx, kjdm, sum(jfje) OVER w AS jfje, sum(dfje) OVER w AS dfje
FROM ZbmxA9
WINDOW w AS (PARTITION BY kjdm, year ORDER BY month);

-- query: ZbmxA11
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, 8 AS flag, kjfx, kjsx, year, month, 0 AS day, 0 AS pzh, 0 AS fjs, '月    计' COLLATE GBK AS zy,
       jfjeHJ AS jfje, dfjeHJ AS dfje
FROM ZbmxA8
UNION ALL
SELECT kjdm, 9, kjfx, kjsx, year, month, 0, 0, 0, '累    计', jfje, dfje FROM ZbmxA10;

-- query: ZbmxA12
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy, jfje, dfje, 0 AS yeje FROM ZbmxA11;

-- The detail ledger gives what ZbmxA7 and ZbmxA12 give together, computed by code in the
-- way of the general ledger, per account as booked.
-- query: ZbmxA13
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, kjsx, year, month, day, pzh, fjs, zy, jfje, dfje, yeje
FROM korvel_detail_ledger(:myKjdm1, :myKjdm2, :myYear)
ORDER BY kjdm, year, month, flag, pzh, zy;

-- query: ZbmxA16
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, flag, kjfx, year AS [年], month AS [月], day AS [日], pzh AS [凭证号],
       fjs AS [附件数], zy AS [摘要], jfje AS [借方金额], dfje AS [贷方金额], yeje AS [余额]
FROM ZbmxA13;

-- Auxiliary ledger: one line per voucher line, per account and auxiliary subject, with
-- quantities (foreign amounts on a foreign-currency subject).
-- query: Zbmf3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, CASE WHEN month = 1 THEN 0 ELSE 1 END AS flag, kjfx, kjsx, year, month,
       0 AS day, 0 AS pzh, 0 AS XhinPzh, 0 AS fjs,
       CASE WHEN month = 1 THEN '上年结转' ELSE '上月结转' END COLLATE GBK AS zy,
       0 AS fzdm2, ' ' COLLATE GBK AS qtxx1, ' ' COLLATE GBK AS qtxx2, jfsl, jfje, dfsl, dfje
FROM yeGL4y;

-- query: Zbmf4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, 3 AS flag, kjfx, kjsx, year, month, day, pzh, XhinPzh, fjs, zy,
       fzdm2, qtxx1, qtxx2, jfSL AS jfsl, jfJE AS jfje, dfSL AS dfsl, dfJE AS dfje
FROM _1km1yx_pzGL;

-- query: Zbmf5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM Zbmf3
UNION ALL
SELECT * FROM Zbmf4;

-- query: Zbmf6
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, flag, kjfx, kjsx, year, month, day, pzh, XhinPzh, fjs, zy,
       fzdm2, qtxx1, qtxx2, jfsl, jfje, dfsl, dfje,
       CASE WHEN kjfx = 0 THEN round(rjs - rds, 4) ELSE round(rds - rjs, 4) END AS yesl,
       CASE WHEN kjfx = 0 THEN round(rj - rd, 2) ELSE round(rd - rj, 2) END AS yeje
FROM (SELECT z.*, sum(z.jfsl) OVER w AS rjs, sum(z.dfsl) OVER w AS rds,
             sum(z.jfje) OVER w AS rj, sum(z.dfje) OVER w AS rd
      FROM Zbmf5 AS z
      WINDOW w AS (PARTITION BY z.kjdm, z.fzdm1, z.year ORDER BY z.month, z.pzh, z.XhinPzh));

-- Opening lines keep their balance but show no quantities or amounts. Two identical voucher
-- lines stay two lines.
-- query: Zbmf7
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, flag, kjfx, kjsx, year, month, day, pzh, XhinPzh, fjs, zy,
       fzdm2, qtxx1, qtxx2,
       CASE WHEN flag < 3 THEN 0 ELSE jfsl END AS jfsl,
       CASE WHEN flag < 3 THEN 0 ELSE jfje END AS jfje,
       CASE WHEN flag < 3 THEN 0 ELSE dfsl END AS dfsl,
       CASE WHEN flag < 3 THEN 0 ELSE dfje END AS dfje, yesl, yeje
FROM Zbmf6;

-- query: Zbmf8
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, kjfx, kjsx, year, month,
       round(sum(jfSL), 4) AS jfslHJ, round(sum(jfJE), 2) AS jfjeHJ,
       round(sum(dfSL), 4) AS dfslHJ, round(sum(dfJE), 2) AS dfjeHJ
FROM _1km1yx_pzGL
GROUP BY kjdm, fzdm1, kjfx, kjsx, year, month;

-- query: Zbmf9_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, kjfx, kjsx, year, month,
       jfslLJ1 AS jfsl, jfjeLJ1 AS jfje, dfslLJ1 AS dfsl, dfjeLJ1 AS dfje
FROM yeGL4y
UNION ALL
SELECT kjdm, fzdm1, kjfx, kjsx, year, month, jfslHJ, jfjeHJ, dfslHJ, dfjeHJ FROM Zbmf8;

-- query: Zbmf9
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjsx, kjdm, fzdm1,
       sum(jfsl) AS jfsl, sum(jfje) AS jfje, sum(dfsl) AS dfsl, sum(dfje) AS dfje
FROM Zbmf9_1
GROUP BY year, month, kjfx, kjsx, kjdm, fzdm1;

-- query: Zbmf10
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT year, month, kjfx, kjsx, kjdm, fzdm1,
       round(sum(jfsl) OVER w, 4) AS jfsl, round(sum(jfje) OVER w, 2) AS jfje,
       round(sum(dfsl) OVER w, 4) AS dfsl, round(sum(dfje) OVER w, 2) AS dfje
FROM Zbmf9
WINDOW w AS (PARTITION BY kjdm, fzdm1, year ORDER BY month);

-- query: Zbmf11
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, 8 AS flag, kjfx, kjsx, year, month, 0 AS day, 0 AS pzh, 0 AS XhinPzh,
       0 AS fjs, '月    计' COLLATE GBK AS zy, 0 AS fzdm2, ' ' COLLATE GBK AS qtxx1, ' ' COLLATE GBK AS qtxx2,
       jfslHJ AS jfsl, jfjeHJ AS jfje, dfslHJ AS dfsl, dfjeHJ AS dfje
FROM Zbmf8
UNION ALL
SELECT kjdm, fzdm1, 9, kjfx, kjsx, year, month, 0, 0, 0, 0, '累    计', 0, ' ', ' ',
       jfsl, jfje, dfsl, dfje
FROM Zbmf10;

-- query: Zbmf12
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT *, 0 AS yesl, 0 AS yeje FROM Zbmf11;

-- query: Zbmf13
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM Zbmf7
UNION ALL
SELECT * FROM Zbmf12
ORDER BY kjdm, fzdm1, year, month, flag, pzh, XhinPzh;

-- Prices: amount over quantity, 0 where the quantity is 0 (on a foreign-currency subject
-- the exchange rate). What Zbmf13 gives with them, computed by code
-- (core/schema/LedgerFunctions.cpp): the lines of each account and subject sorted once,
-- the running balance and cumulative totals taken in passes over them.
-- query: Zbmf14
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, flag, kjfx, kjsx, year, month, day, pzh, XhinPzh, fjs, zy,
       fzdm2, qtxx1, qtxx2, jfsl, jfdj, jfje, dfsl, dfdj, dfje, yesl, yedj, yeje
FROM korvel_auxiliary_ledger(:myKjdm1, :myKjdm2, :myYear)
ORDER BY kjdm, fzdm1, year, month, flag, pzh, XhinPzh;

-- query: Zbmf15
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT m.*, z.mc AS fzkmmc2
FROM Zbmf14 AS m
LEFT JOIN fzkmGL AS z ON z.ID = m.fzdm2
ORDER BY m.kjdm, m.fzdm1, m.year, m.month, m.flag, m.pzh, m.XhinPzh;

-- query: Zbmf16
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT kjdm, fzdm1, flag, kjfx, year AS [年], month AS [月], day AS [日], pzh AS [凭证号],
       XhinPzh AS [号内序号], fjs AS [附件数], zy AS [摘要], fzdm2, fzkmmc2 AS [日记帐对方单位],
       qtxx1 AS [票据名称], qtxx2 AS [票据号码], jfsl, jfdj, jfje AS [借方金额],
       dfsl, dfdj, dfje AS [贷方金额], yesl, yedj, yeje AS [余额]
FROM Zbmf15;
