-- Stored queries of the account-set database: fixed-asset cards and their depreciation,
-- the fixed-asset inventory and ledger, amortisation and accrual items, foreign-currency
-- balances.
-- Format as in lists_and_vouchers.sql: a "-- query:" line, a "-- params:" line with the
-- declared parameters in binding order, then one SELECT ending with a semicolon.
--
-- A card is an fzkmGL row of category 13 or 14. Its cost is what the opening rows and
-- voucher lines with attribute 14 (固定资产原值) carry under it, its accumulated
-- depreciation the same with attribute 13 (固定资产折旧), taken on the credit side. Its
-- quantity is the cost's quantity; f_per_per (monthly depreciation) and f_resi_v
-- (residual value) are per unit. Quantities round to 2 decimals here.
--
-- A card whose figures stand under more than one cost or depreciation account counts once:
-- its figures are summed per card before they meet, so cost and depreciation are never
-- multiplied by the number of account combinations. Amounts derived by multiplying or
-- subtracting (net values, residual values, the month's depreciation) are rounded to 2
-- decimals, so that a card depreciated down to its residual value is not charged again
-- for a difference in the last bits of a double.

-- Card figures at the month myMonth + myChangeM of myYear.
-- query: gdzc_mc
-- params:
SELECT * FROM fzkmGL WHERE (bh = 13) OR (bh = 14);

-- query: gdzc_zcyz_1ynm
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT kjdm, fzdm1, kjsx, round(sum(SL), 2) AS SL1, round(sum(JE), 2) AS JE1
FROM yeGL
WHERE year = :myYear AND month <= :myMonth + :myChangeM AND kjsx = 14
GROUP BY kjdm, fzdm1, kjsx
UNION ALL
SELECT kjdm, fzdm1, kjsx, round(sum(jfSL - dfSL), 2), round(sum(jfJE - dfJE), 2)
FROM pzGL
WHERE year = :myYear AND month <= :myMonth + :myChangeM AND kjsx = 14
GROUP BY kjdm, fzdm1, kjsx;

-- query: gdzc_zcyz_1y1m
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT kjdm, fzdm1, kjsx, round(sum(SL1), 2) AS gdzcSL, round(sum(JE1), 2) AS gdzcJE
FROM gdzc_zcyz_1ynm
GROUP BY kjdm, fzdm1, kjsx;

-- query: gdzc_ljzj_1ynm
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT kjdm, fzdm1, kjsx, round(sum(SL), 2) AS SL1, round(sum(JE), 2) AS JE1
FROM yeGL
WHERE year = :myYear AND month <= :myMonth + :myChangeM AND kjsx = 13
GROUP BY kjdm, fzdm1, kjsx
UNION ALL
SELECT kjdm, fzdm1, kjsx, round(sum(dfSL - jfSL), 2), round(sum(dfJE - jfJE), 2)
FROM pzGL
WHERE year = :myYear AND month <= :myMonth + :myChangeM AND kjsx = 13
GROUP BY kjdm, fzdm1, kjsx;

-- query: gdzc_ljzj_1y1m
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT kjdm, fzdm1, kjsx, round(sum(SL1), 2) AS ljzjSL, round(sum(JE1), 2) AS ljzjJE
FROM gdzc_ljzj_1ynm
GROUP BY kjdm, fzdm1, kjsx;

-- Every card with each cost account it stands under (a card without cost: one row, no
-- account, figures 0).
-- query: gdzc_yz_1y1m
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT c.ID AS id, y.kjdm, coalesce(y.gdzcSL, 0) AS gdzcSL, coalesce(y.gdzcJE, 0) AS gdzcJE
FROM gdzc_mc AS c
LEFT JOIN gdzc_zcyz_1y1m AS y ON y.fzdm1 = c.ID;

-- query: gdzc_zj_1y1m
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT c.ID AS id, z.kjdm, coalesce(z.ljzjSL, 0) AS ljzjSL, coalesce(z.ljzjJE, 0) AS ljzjJE
FROM gdzc_mc AS c
LEFT JOIN gdzc_ljzj_1y1m AS z ON z.fzdm1 = c.ID;

-- One row per card.
-- query: gdzc_yz_zj_1y1m
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT c.*, coalesce(y.gdzcSL, 0) AS gdzcSL, coalesce(y.gdzcJE, 0) AS gdzcJE,
       coalesce(z.ljzjSL, 0) AS ljzjSL, coalesce(z.ljzjJE, 0) AS ljzjJE
FROM gdzc_mc AS c
LEFT JOIN (SELECT id, round(sum(gdzcSL), 2) AS gdzcSL, round(sum(gdzcJE), 2) AS gdzcJE
           FROM gdzc_yz_1y1m GROUP BY id) AS y ON y.id = c.ID
LEFT JOIN (SELECT id, round(sum(ljzjSL), 2) AS ljzjSL, round(sum(ljzjJE), 2) AS ljzjJE
           FROM gdzc_zj_1y1m GROUP BY id) AS z ON z.id = c.ID;

-- The card list: cards with any cost, quantity or depreciation.
-- query: gdzc_pcb
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT *, CASE WHEN gdzcSL <> 0 THEN round(gdzcJE / gdzcSL, 4) ELSE 0 END AS gdzcDJ,
       round(gdzcJE - ljzjJE, 2) AS netValue
FROM gdzc_yz_zj_1y1m
WHERE gdzcSL <> 0 OR gdzcJE <> 0 OR ljzjJE <> 0
ORDER BY mc;

-- Depreciation of the month, for posting: cards with a monthly amount, a charge account
-- and a start not after the asked month.
-- query: gdzc2_zjb1_1
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT id, mc, f_y1, f_m1, f_y2, f_m2, f_per_per, f_kjdm, f_fzdm1, gdzcSL, gdzcDJ, gdzcJE,
       ljzjJE, netValue, round(gdzcSL * f_resi_v, 2) AS gdzc_cz,
       round(gdzcSL * f_per_per, 2) AS zj1m
FROM gdzc_pcb
WHERE f_per_per <> 0 AND f_kjdm > '0' AND f_y1 > 0 AND f_m1 > 0
  AND (:myYear > f_y1 OR (:myYear = f_y1 AND :myMonth >= f_m1));

-- A card stops depreciating when its net value has come down to its residual value.
-- query: gdzc2_zjb1
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT round(netValue - gdzc_cz, 2) AS netValue2, id, mc, f_y1, f_m1, f_y2, f_m2, f_per_per,
       f_kjdm, f_fzdm1, gdzcSL, gdzcDJ, gdzcJE, ljzjJE, netValue, gdzc_cz, zj1m
FROM gdzc2_zjb1_1
WHERE gdzcJE > 0 AND round(netValue - gdzc_cz, 2) > 0;

-- Each card's charge is capped at what remains above its residual value.
-- query: gdzc2_zjb2_1
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT f_kjdm, f_fzdm1, sum(zj1m) AS zj1m_km
FROM gdzc2_zjb1 WHERE zj1m <= netValue2
GROUP BY f_kjdm, f_fzdm1
UNION ALL
SELECT f_kjdm, f_fzdm1, sum(netValue2)
FROM gdzc2_zjb1 WHERE zj1m > netValue2
GROUP BY f_kjdm, f_fzdm1;

-- query: gdzc2_zjb2
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT f_kjdm, f_fzdm1, round(sum(zj1m_km), 2) AS zj1m_km
FROM gdzc2_zjb2_1
GROUP BY f_kjdm, f_fzdm1;

-- The older variant: only between a start and an end that are both set (both months
-- included), capped at the net value without the residual value.
-- query: gdzc_zjb1
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT netValue AS netValue2, id, mc, f_y1, f_m1, f_y2, f_m2, f_per_per, f_kjdm, f_fzdm1,
       gdzcSL, gdzcDJ, gdzcJE, ljzjJE, netValue, round(gdzcSL * f_resi_v, 2) AS gdzc_cz,
       round(gdzcSL * f_per_per, 2) AS zj1m
FROM gdzc_pcb
WHERE f_per_per <> 0 AND f_kjdm > '0' AND f_y1 > 0 AND f_m1 > 0 AND f_y2 > 0 AND f_m2 > 0
  AND :myYear * 12 + :myMonth >= f_y1 * 12 + f_m1
  AND :myYear * 12 + :myMonth <= f_y2 * 12 + f_m2
  AND gdzcJE > 0 AND netValue > 0;

-- query: gdzc_zjb2_1
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT f_kjdm, f_fzdm1, sum(zj1m) AS zj1m_km
FROM gdzc_zjb1 WHERE zj1m <= netValue2
GROUP BY f_kjdm, f_fzdm1
UNION ALL
SELECT f_kjdm, f_fzdm1, sum(netValue2)
FROM gdzc_zjb1 WHERE zj1m > netValue2
GROUP BY f_kjdm, f_fzdm1;

-- query: gdzc_zjb2
-- params: myYear Integer, myMonth Integer, myChangeM Integer
SELECT f_kjdm, f_fzdm1, round(sum(zj1m_km), 2) AS zj1m_km
FROM gdzc_zjb2_1
GROUP BY f_kjdm, f_fzdm1;

-- Fixed-asset inventory from the month-end balances.
-- query: gdzc_JDY_YM_0
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT DISTINCT fzdm1 AS fzkmID FROM JDY_YM_Kmfz5 WHERE kjsx = 13 OR kjsx = 14;

-- query: gdzc_JDY_YM_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm, fzdm1, kjfx, kjsx, ncSL, ncJE, slYE, jeYE FROM JDY_YM_Kmfz5 WHERE kjsx = 14;

-- query: gdzc_JDY_YM_2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm, fzdm1, kjfx, kjsx, ncJE, jeYE FROM JDY_YM_Kmfz5 WHERE kjsx = 13;

-- query: gdzc_JDY_YM_3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT s.fzkmID, c.kjdm, c.fzdm1, c.kjfx, c.kjsx, c.ncSL, c.ncJE, c.slYE, c.jeYE
FROM gdzc_JDY_YM_0 AS s
LEFT JOIN gdzc_JDY_YM_1 AS c ON c.fzdm1 = s.fzkmID;

-- The depreciation of a card is summed over its depreciation accounts first.
-- query: gdzc_JDY_YM_4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.*, d.ncJE13, d.jeYE13
FROM gdzc_JDY_YM_3 AS a
LEFT JOIN (SELECT fzdm1, sum(ncJE) AS ncJE13, sum(jeYE) AS jeYE13
           FROM gdzc_JDY_YM_2 GROUP BY fzdm1) AS d ON d.fzdm1 = a.fzkmID;

-- query: gdzc_JDY_YM_5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.*, round(a.ncJE - coalesce(a.ncJE13, 0), 2) AS ncJE_netV,
       round(a.jeYE - coalesce(a.jeYE13, 0), 2) AS jeYE_netV, k.mc AS kjkmmc
FROM gdzc_JDY_YM_4 AS a
LEFT JOIN kjkmGL AS k ON k.dm = a.kjdm;

-- query: gdzc_JDY_YM_51
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.*, f.*
FROM gdzc_JDY_YM_5 AS a
LEFT JOIN fzkmGL AS f ON f.ID = a.fzkmID
ORDER BY a.kjdm, f.mc;

-- query: gdzc_JDY_YM_52
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm, kjkmmc,
       round(sum(ncJE), 2) AS ncJE_yz, round(sum(ncJE13), 2) AS ncJE_zj, round(sum(ncJE_netV), 2) AS ncJE_jz,
       round(sum(jeYE), 2) AS jeYE_yz, round(sum(jeYE13), 2) AS jeYE_zj, round(sum(jeYE_netV), 2) AS jeYE_jz
FROM gdzc_JDY_YM_5
GROUP BY kjdm, kjkmmc
ORDER BY kjdm;

-- Fixed-asset ledger: the auxiliary-ledger lines of the cost and depreciation accounts.
-- query: gdzc_mx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer
SELECT * FROM Zbmf14 WHERE (kjsx = 13) OR (kjsx = 14)
ORDER BY fzdm1, year, month, flag, pzh, XhinPzh;

-- Amortisation and accrual items (category 9) at the end of the month.
-- query: dtyt_jbxx1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT f_no AS kjdm_yz, ID AS fzdm_yz, bh, mc, f_lb, f_y1, f_m1, f_per_per, f_resi_v,
       f_kjdm AS kjdm_jf, f_fzdm1 AS fzdm_jf, f_tmp AS kjdm_df, f_fzdm0 AS fzdm_df
FROM fzkmGL
WHERE bh = 9;

-- The account of the monthly entry that carries the item itself as auxiliary subject.
-- query: dtyt_jbxx2_1
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT *, CASE WHEN fzdm_df = fzdm_yz THEN kjdm_df ELSE kjdm_jf END AS kjdm_yz2
FROM dtyt_jbxx1;

-- query: dtyt_jbxx2_2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.*, b.year, b.month, b.jeYE AS jeYE_yz
FROM dtyt_jbxx2_1 AS a
LEFT JOIN JDY_YM_Kmfz5 AS b ON b.kjdm = a.kjdm_yz AND b.fzdm1 = a.fzdm_yz;

-- query: dtyt_jbxx2_3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT a.*, c.jeYE AS jeYE_yz2
FROM dtyt_jbxx2_2 AS a
LEFT JOIN JDY_YM_Kmfz5 AS c ON c.kjdm = a.kjdm_yz2 AND c.fzdm1 = a.fzdm_yz;

-- What remains to amortise (or what has been accrued). A separate account of the monthly
-- entry that has no balance yet (nothing posted so far) counts 0, so the first month is
-- charged too.
-- query: dtyt_jbxx2
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT *, CASE WHEN kjdm_yz = kjdm_yz2 THEN jeYE_yz ELSE jeYE_yz - coalesce(jeYE_yz2, 0) END AS jeYE
FROM dtyt_jbxx2_3;

-- Items without a balance row in their recording account drop out here (year is Null).
-- query: dtyt_jbxx3
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT * FROM dtyt_jbxx2
WHERE f_per_per <> 0 AND kjdm_yz > '0' AND kjdm_jf > '0' AND kjdm_df > '0'
  AND f_y1 > 0 AND f_m1 > 0
  AND (year > f_y1 OR (year = f_y1 AND month >= f_m1));

-- query: dtyt_jbxx4
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT * FROM dtyt_jbxx3
WHERE (f_lb = '摊销类' AND jeYE > 0) OR (f_lb = '预提类' AND jeYE < f_resi_v);

-- The month's amount: never more than what remains to amortise or to accrue.
-- query: dtyt_jbxx5
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT *, round(CASE WHEN f_per_per < jeYE THEN f_per_per ELSE jeYE END, 2) AS JE
FROM dtyt_jbxx4 WHERE f_lb = '摊销类'
UNION ALL
SELECT *, round(CASE WHEN f_per_per < f_resi_v - jeYE THEN f_per_per ELSE f_resi_v - jeYE END, 2)
FROM dtyt_jbxx4 WHERE f_lb = '预提类';

-- One generated voucher per recording account and kind.
-- query: dtyt_pzh
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT DISTINCT kjdm_yz, f_lb FROM dtyt_jbxx5 ORDER BY kjdm_yz, f_lb;

-- query: dtyt_jf
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm_yz, f_lb, kjdm_jf, fzdm_jf, round(sum(JE), 2) AS jfJE
FROM dtyt_jbxx5
GROUP BY kjdm_yz, f_lb, kjdm_jf, fzdm_jf
ORDER BY kjdm_yz, f_lb, kjdm_jf, fzdm_jf;

-- query: dtyt_df
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT kjdm_yz, f_lb, kjdm_df, fzdm_df, round(sum(JE), 2) AS dfJE
FROM dtyt_jbxx5
GROUP BY kjdm_yz, f_lb, kjdm_df, fzdm_df
ORDER BY kjdm_yz, f_lb, kjdm_df, fzdm_df;

-- Foreign-currency balances: subjects whose foreign-amount balance is not 0.
-- query: wb_ye
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT year AS year1, month, kjdm, fzdm1, kjlb, kjfx, kjsx, slYE, jeYE
FROM JDY_YM_Kmfz5
WHERE kjsx NOT IN (0, 3, 4, 13, 14) AND slYE <> 0;

-- query: wb_ye_mc
-- params: myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer
SELECT w.*, z.wbMC
FROM wb_ye AS w
JOIN fzkmGL AS z ON z.ID = w.fzdm1;
