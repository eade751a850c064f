-- cwWrk.mdb: the empty account-set database every cw<id>.mdb is copied from.
-- Tables, defaults, required flags, indexes and shipped rows, in the SQL the database
-- layer runs: it gives text columns the collation GBK and adds the CHECKs that refuse
-- what the old files refused (TEXT(n) longer than n characters; SMALLINT outside 16 bits,
-- BYTE outside 0..255, INTEGER outside 32 bits; text that is no number in a numeric
-- column). Booleans are 0/1 and never Null: an omitted or Null value becomes the default.
-- AutoNumber columns are INTEGER PRIMARY KEY AUTOINCREMENT: an id is never handed out
-- twice. Identifiers go in [brackets] ("..." is a text literal here). Every statement
-- ends with a semicolon at the end of a line.

-- 01 Chart of accounts; a child's code starts with its parent's.
CREATE TABLE [kjkmGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [dm] TEXT(20) NOT NULL,
  [mc] TEXT(30) NOT NULL,
  [py] TEXT(30),
  [wb] TEXT(30),
  [jc] BYTE DEFAULT 0,
  [mj] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [lb] BYTE DEFAULT 0,
  [fx] BYTE DEFAULT 0,
  [sx] BYTE DEFAULT 0,
  [flMc] TEXT(20),
  [hb] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [dj] BYTE DEFAULT 0,
  [bz] TEXT(20)
);
CREATE UNIQUE INDEX [kjkmGL_dm] ON [kjkmGL] ([dm]);

-- 02 Auxiliary subjects; voucher lines and balances refer to them by ID.
CREATE TABLE [fzkmGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] BYTE DEFAULT 0,
  [mc] TEXT(50) NOT NULL,
  [sx] BYTE DEFAULT 0,
  [wbMC] TEXT(20),
  [xh] TEXT(8),
  [py] TEXT(40),
  [wb] TEXT(40),
  [flMc] TEXT(20),
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [dwmc] TEXT(50),
  [address] TEXT(50),
  [bankdetail] TEXT(30),
  [bankNo] TEXT(30),
  [Ren] TEXT(8),
  [tel] TEXT(20),
  [fax] TEXT(20),
  [eMail] TEXT(20),
  [bz] TEXT(20),
  [f_y1] SMALLINT DEFAULT 0,
  [f_m1] SMALLINT DEFAULT 0,
  [f_y2] SMALLINT DEFAULT 0,
  [f_m2] SMALLINT DEFAULT 0,
  [f_per_per] DOUBLE DEFAULT 0,
  [f_kjdm] TEXT(20),
  [f_fzdm1] INTEGER DEFAULT 0,
  [f_no] TEXT(20),
  [f_lb] TEXT(20),
  [f_firm] TEXT(40),
  [f_buy_y] SMALLINT DEFAULT 0,
  [f_buy_m] SMALLINT DEFAULT 0,
  [f_use_y] SMALLINT DEFAULT 0,
  [f_resi_v] DOUBLE DEFAULT 0,
  [f_fzdm0] INTEGER DEFAULT 0,
  [f_depart] TEXT(20),
  [f_deprmode] TEXT(20),
  [f_addmode] TEXT(20),
  [f_status] TEXT(20),
  [f_tmp] TEXT(20)
);

-- 03 A name list of older versions, carried by the upgrade.
CREATE TABLE [flGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [table] TEXT(20),
  [mc] TEXT(40),
  [xh] TEXT(8),
  [py] TEXT(40),
  [wb] TEXT(40),
  [bz] TEXT(20)
);

-- 04 Opening balances, signed on the account's direction.
CREATE TABLE [yeGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [year] SMALLINT DEFAULT 0,
  [month] SMALLINT DEFAULT 0,
  [kjdm] TEXT(20) NOT NULL,
  [fzdm1] INTEGER DEFAULT 0,
  [kjsx] BYTE DEFAULT 0,
  [fzsx] BYTE DEFAULT 0,
  [ncJE] DOUBLE DEFAULT 0,
  [jfjeLJ] DOUBLE DEFAULT 0,
  [dfjeLJ] DOUBLE DEFAULT 0,
  [JE] DOUBLE DEFAULT 0,
  [ncSL] DOUBLE DEFAULT 0,
  [jfslLJ] DOUBLE DEFAULT 0,
  [dfslLJ] DOUBLE DEFAULT 0,
  [SL] DOUBLE DEFAULT 0
);
CREATE INDEX [yeGL_year] ON [yeGL] ([year]);

-- 05 Voucher lines; a voucher is the lines of one (year, month, pzh).
CREATE TABLE [pzGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [year] SMALLINT DEFAULT 0,
  [month] SMALLINT DEFAULT 0,
  [day] SMALLINT DEFAULT 0,
  [pzh] SMALLINT DEFAULT 0,
  [pzh2] SMALLINT DEFAULT 0,
  [XhinPzh] SMALLINT DEFAULT 0,
  [fjs] SMALLINT DEFAULT 0,
  [zy] TEXT(40),
  [kjdm] TEXT(20) NOT NULL,
  [kjsx] BYTE DEFAULT 0,
  [fzdm1] INTEGER DEFAULT 0,
  [fzdm2] INTEGER DEFAULT 0,
  [fzsx] BYTE DEFAULT 0,
  [qtxx1] TEXT(20),
  [qtxx2] TEXT(10),
  [jfSL] DOUBLE DEFAULT 0,
  [jfDJ] DOUBLE DEFAULT 0,
  [jfJE] DOUBLE DEFAULT 0,
  [dfSL] DOUBLE DEFAULT 0,
  [dfDJ] DOUBLE DEFAULT 0,
  [dfJE] DOUBLE DEFAULT 0,
  [IsAuto] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [IsCheck] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [IsJZ] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [zdRen] TEXT(8),
  [shRen] TEXT(8),
  [jzRen] TEXT(8),
  [zgRen] TEXT(8),
  [bz] TEXT(20)
);

-- Voucher numbers in order with their budget numbers: a month's vouchers, and the numbers
-- in use per month, read without a visit to the table.
CREATE INDEX [pzGL_year_month_pzh_pzh2] ON [pzGL] ([year], [month], [pzh], [pzh2]);
-- Holds everything the general and detail ledgers read, in the order their lines run:
-- an account's lines of a year are one pass over it, with no sort and no visit to the
-- table (it also serves every lookup of a year's lines by code).
CREATE INDEX [pzGL_year_kjdm_month_pzh] ON [pzGL] ([year], [kjdm], [month], [pzh], [zy], [day], [fjs], [kjsx], [jfJE], [dfJE]);
-- Holds everything the month-end balances read, in the order they group by: a year's
-- sums per account and auxiliary subject are one pass over it, with no sort and no
-- visit to the table.
CREATE INDEX [pzGL_year_kjdm_fzdm1] ON [pzGL] ([year], [kjdm], [fzdm1], [month], [jfSL], [jfJE], [dfSL], [dfJE]);

-- The month sums of the voucher lines (pzMonthSums) and the triggers on pzGL that keep them
-- are made by core/schema/MonthSums.cpp, which also builds them for an older database.

-- 06 Custom check rules of the data check.
CREATE TABLE [pzCheckGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [xh] SMALLINT DEFAULT 0,
  [mode] SMALLINT DEFAULT 0,
  [kjdm] TEXT(20),
  [kjsx] SMALLINT DEFAULT 0,
  [fzdm1] INTEGER DEFAULT 0,
  [op_limitMode] SMALLINT DEFAULT 0,
  [op_p1] DOUBLE DEFAULT 0,
  [op_p2] DOUBLE DEFAULT 0,
  [op_memo] TEXT(80),
  [bz] TEXT(20)
);

-- 07 Voucher templates.
CREATE TABLE [pzmodelMcGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [mc] TEXT(40),
  [py] TEXT(40),
  [wb] TEXT(40)
);

-- 08 Lines of the voucher templates.
CREATE TABLE [pzmodelDyGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [zy] TEXT(40),
  [kjdm] TEXT(20),
  [fzdm1] INTEGER DEFAULT 0,
  [qtxx1] TEXT(20),
  [jfSL] DOUBLE DEFAULT 0,
  [jfDJ] DOUBLE DEFAULT 0,
  [jfJE] DOUBLE DEFAULT 0,
  [dfSL] DOUBLE DEFAULT 0,
  [dfDJ] DOUBLE DEFAULT 0,
  [dfJE] DOUBLE DEFAULT 0
);

-- 09 Rules of the automatic period-end vouchers.
CREATE TABLE [pzautoMcGL2] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [xh] SMALLINT DEFAULT 0,
  [bh] SMALLINT DEFAULT 0,
  [LB] TEXT(20),
  [zy0] TEXT(40),
  [fjs] SMALLINT DEFAULT 0,
  [iWhere] SMALLINT DEFAULT 0,
  [iWhen] SMALLINT DEFAULT 0,
  [beginY] SMALLINT DEFAULT 0,
  [beginM] SMALLINT DEFAULT 0,
  [endY] SMALLINT DEFAULT 0,
  [endM] SMALLINT DEFAULT 0,
  [km_sp] TEXT(20),
  [km_sr] TEXT(20),
  [km_cb] TEXT(20),
  [km_cb_Fzdm1] INTEGER DEFAULT 0,
  [km_dj] SMALLINT DEFAULT 0,
  [toKjdm] TEXT(20),
  [toKjfx] SMALLINT DEFAULT 0,
  [toFzdm1] INTEGER DEFAULT 0,
  [toUseYe] SMALLINT DEFAULT 0,
  [bz] TEXT(20)
);

-- 10 Lines of the automatic-voucher rules.
CREATE TABLE [pzautoDyGL2] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [zdy_XhInBH] SMALLINT DEFAULT 0,
  [zdy_zy1] TEXT(40),
  [zdy_Kjdm] TEXT(20),
  [zdy_Fzdm1] INTEGER DEFAULT 0,
  [zdy_jfje] TEXT(200),
  [zdy_dfje] TEXT(200),
  [zdy_jfsl] TEXT(200),
  [zdy_dfsl] TEXT(200),
  [fromKjdm] TEXT(20),
  [fromKjfx] SMALLINT DEFAULT 0,
  [fromFzdm1] INTEGER DEFAULT 0,
  [bz] TEXT(20)
);

-- 11 Sub-entries of the tax rules.
CREATE TABLE [pzautoMcGL2_1] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [xh] SMALLINT DEFAULT 0,
  [zy1] TEXT(40),
  [condi_if] SMALLINT DEFAULT 0,
  [condi_kjdmStr] TEXT(250),
  [condi_op] TEXT(50),
  [condi_fetchMode] SMALLINT DEFAULT 0,
  [condi_calcMode] SMALLINT DEFAULT 0,
  [condi_p1] DOUBLE DEFAULT 0,
  [condi_p2] DOUBLE DEFAULT 0,
  [condi_p3] DOUBLE DEFAULT 0,
  [condi_r1] DOUBLE DEFAULT 0,
  [condi_r2] DOUBLE DEFAULT 0,
  [condi_r3] DOUBLE DEFAULT 0,
  [num_kjdmStr] TEXT(250),
  [num_op] TEXT(50),
  [num_fetchMode] SMALLINT DEFAULT 0,
  [num_neg_is_0] SMALLINT DEFAULT 0,
  [num_calcMode] SMALLINT DEFAULT 0,
  [num_p1] DOUBLE DEFAULT 0,
  [num_p2] DOUBLE DEFAULT 0,
  [num_p3] DOUBLE DEFAULT 0,
  [num_p4] DOUBLE DEFAULT 0,
  [num_p5] DOUBLE DEFAULT 0,
  [num_r1] DOUBLE DEFAULT 0,
  [num_r2] DOUBLE DEFAULT 0,
  [num_r3] DOUBLE DEFAULT 0,
  [num_r4] DOUBLE DEFAULT 0,
  [num_r5] DOUBLE DEFAULT 0,
  [num_roundTo] SMALLINT DEFAULT 0,
  [jf_Kjdm] TEXT(20),
  [jf_Kjsx] SMALLINT DEFAULT 0,
  [jf_Fzdm1] INTEGER DEFAULT 0,
  [df_Kjdm] TEXT(20),
  [df_Kjsx] SMALLINT DEFAULT 0,
  [df_Fzdm1] INTEGER DEFAULT 0,
  [f1] TEXT(20),
  [f2] TEXT(20),
  [f3] TEXT(20),
  [bz] TEXT(20)
);
CREATE INDEX [pzautoMcGL2_1_num_fetchMode] ON [pzautoMcGL2_1] ([num_fetchMode]);
CREATE INDEX [pzautoMcGL2_1_num_neg_is_0] ON [pzautoMcGL2_1] ([num_neg_is_0]);
CREATE INDEX [pzautoMcGL2_1_num_calcMode] ON [pzautoMcGL2_1] ([num_calcMode]);
CREATE INDEX [pzautoMcGL2_1_num_p1] ON [pzautoMcGL2_1] ([num_p1]);
CREATE INDEX [pzautoMcGL2_1_num_p2] ON [pzautoMcGL2_1] ([num_p2]);
CREATE INDEX [pzautoMcGL2_1_num_p3] ON [pzautoMcGL2_1] ([num_p3]);
CREATE INDEX [pzautoMcGL2_1_num_p4] ON [pzautoMcGL2_1] ([num_p4]);
CREATE INDEX [pzautoMcGL2_1_num_p5] ON [pzautoMcGL2_1] ([num_p5]);
CREATE INDEX [pzautoMcGL2_1_num_r1] ON [pzautoMcGL2_1] ([num_r1]);
CREATE INDEX [pzautoMcGL2_1_num_r2] ON [pzautoMcGL2_1] ([num_r2]);
CREATE INDEX [pzautoMcGL2_1_num_r3] ON [pzautoMcGL2_1] ([num_r3]);
CREATE INDEX [pzautoMcGL2_1_num_r4] ON [pzautoMcGL2_1] ([num_r4]);
CREATE INDEX [pzautoMcGL2_1_num_r5] ON [pzautoMcGL2_1] ([num_r5]);
CREATE INDEX [pzautoMcGL2_1_num_roundTo] ON [pzautoMcGL2_1] ([num_roundTo]);

-- 12 to 14: report storage of older versions, carried by the upgrade.
CREATE TABLE [bbmcGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] BYTE DEFAULT 0,
  [mc] TEXT(40) NOT NULL,
  [xh] TEXT(8),
  [py] TEXT(40),
  [wb] TEXT(40),
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [bz] TEXT(20)
);

CREATE TABLE [bbdyGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] BYTE DEFAULT 0,
  [row] SMALLINT DEFAULT 0,
  [col] SMALLINT DEFAULT 0,
  [formula] TEXT(250),
  [frame] BYTE DEFAULT 0,
  [fontName] TEXT(40),
  [fontStyle] TEXT(4) DEFAULT '0000',
  [fontSize] TEXT(10)
);

CREATE TABLE [bbnrGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] BYTE DEFAULT 0,
  [year] SMALLINT DEFAULT 0,
  [month] SMALLINT DEFAULT 0,
  [month2] SMALLINT DEFAULT 0,
  [row] SMALLINT DEFAULT 0,
  [col] SMALLINT DEFAULT 0,
  [data] TEXT(250)
);

-- 15 to 17: budget-entry rules of government-accounting sets.
CREATE TABLE [pz2pzMcGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [xh] SMALLINT DEFAULT 0,
  [addMode] SMALLINT DEFAULT 0,
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [zy0] TEXT(40),
  [py] TEXT(40),
  [wb] TEXT(40),
  [zy_yes1] TEXT(10),
  [zy_yes2] TEXT(10),
  [zy_no] TEXT(10),
  [bz] TEXT(20),
  [CreateTime] DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);

CREATE TABLE [pz2pzDyGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [bh] SMALLINT DEFAULT 0,
  [xh] SMALLINT DEFAULT 0,
  [jd] TEXT(6),
  [kjdm] TEXT(20),
  [fzdm1] INTEGER DEFAULT 0,
  [jd2] TEXT(6),
  [kjdm2] TEXT(20),
  [fzdm1_2] INTEGER DEFAULT 0,
  [je2Calc] TEXT(250),
  [bz] TEXT(20)
);

CREATE TABLE [pz2pzKmGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [LB] TEXT(20),
  [kjdm1] TEXT(20),
  [kjdm2] TEXT(20),
  [kjdm3] TEXT(20),
  [kjdm4] TEXT(20),
  [kjdm5] TEXT(20),
  [kjdm6] TEXT(20),
  [kjdm7] TEXT(20),
  [kjdm8] TEXT(20),
  [bz] TEXT(20)
);

-- Equivalent accounts of the government chart (own cash, bank, other monetary funds;
-- notes and accounts receivable, prepayments; notes and accounts payable, advance receipts).
INSERT INTO pz2pzKmGL (id, LB, kjdm1, kjdm2, kjdm3, bz) VALUES (1, '1', '100101', '100201', '1021', NULL);
INSERT INTO pz2pzKmGL (id, LB, kjdm1, kjdm2, kjdm3, bz) VALUES (2, '1', '1211', '1212', '1214', NULL);
INSERT INTO pz2pzKmGL (id, LB, kjdm1, kjdm2, kjdm3, bz) VALUES (3, '1', '2301', '2302', '2305', NULL);

-- Planner statistics of a typical busy account set: about 1,000 accounts, 2,000 auxiliary
-- subjects, 5,000 opening rows and 200,000 voucher lines over a few years. SQLite reads
-- them instead of guessing; without them it takes every indexed equality as picking ten
-- rows, and then rescans the derived account lists (full names) for every voucher line
-- it joins them to instead of indexing them once. A new index gets its row here.
ANALYZE;
DELETE FROM sqlite_stat1;
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('kjkmGL', 'kjkmGL_dm', '1000 1');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('fzkmGL', NULL, '2000');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('yeGL', 'yeGL_year', '5000 2000');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('pzGL', 'pzGL_year_month_pzh_pzh2', '200000 70000 6000 10 10');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('pzGL', 'pzGL_year_kjdm_month_pzh', '200000 70000 100 10 2 1 1 1 1 1 1');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('pzGL', 'pzGL_year_kjdm_fzdm1', '200000 70000 100 20 5 1 1 1 1');
