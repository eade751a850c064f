-- cwSys.mdb: account sets, operators, bill types, summaries, exchange rates.
-- Tables, defaults, required flags, indexes and shipped rows, in the SQL the database
-- layer runs: it gives text columns the collation GBK and adds the CHECKs that refuse
-- what the old files refused (TEXT(n) longer than n characters; SMALLINT outside 16 bits,
-- BYTE outside 0..255, INTEGER outside 32 bits; text that is no number in a numeric
-- column). Booleans are 0/1 and never Null: an omitted or Null value becomes the default.
-- AutoNumber columns are INTEGER PRIMARY KEY AUTOINCREMENT: an id is never handed out
-- twice. Identifiers go in [brackets] ("..." is a text literal here). Every statement
-- ends with a semicolon at the end of a line.

-- Account sets; the ID names the set's database file and is never reused.
CREATE TABLE [ztGL] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [mc] TEXT(40) NOT NULL,
  [zdLX] SMALLINT DEFAULT 0,
  [xh] TEXT(8),
  [py] TEXT(40),
  [wb] TEXT(40),
  [dbname] TEXT(20) NOT NULL,
  [kjgs] TEXT(8) NOT NULL,
  [beginYear] SMALLINT NOT NULL DEFAULT 0,
  [beginMonth] SMALLINT NOT NULL DEFAULT 0,
  [jzYear] SMALLINT NOT NULL DEFAULT 0,
  [jzMonth] SMALLINT NOT NULL DEFAULT 0,
  [IsSelect] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [dwmc] TEXT(50) NOT NULL,
  [dwzg] TEXT(8),
  [dwkj] TEXT(8),
  [dwsh] TEXT(8),
  [dwjz] TEXT(8),
  [address] TEXT(50),
  [post] TEXT(10),
  [tel] TEXT(20),
  [fax] TEXT(20),
  [eMail] TEXT(50),
  [bankDetail] TEXT(30),
  [bankNumber] TEXT(30),
  [bbMode] BYTE DEFAULT 0,
  [bbXls] TEXT(100),
  [TID] TEXT(50),
  [bz] TEXT(20)
);
CREATE UNIQUE INDEX [ztGL_mc] ON [ztGL] ([mc]);

-- Operators. mm holds a salted Argon2id hash (libsodium crypto_pwhash_str) of the trimmed, lower-cased password, never the password.
CREATE TABLE [urGL] (
  [bh] TEXT(4) NOT NULL,
  [mc] TEXT(8) NOT NULL,
  [xh] TEXT(8),
  [py] TEXT(8),
  [wb] TEXT(8),
  [mm] TEXT(128),
  [UseCode] BYTE DEFAULT 0,
  [IsAdmin] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [qx] TEXT(200)
);
CREATE UNIQUE INDEX [urGL_bh] ON [urGL] ([bh]);
CREATE INDEX [urGL_UseCode] ON [urGL] ([UseCode]);

-- Bill types offered for a voucher line's qtxx1.
CREATE TABLE [billGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [mc] TEXT(20) NOT NULL,
  [xh] TEXT(8),
  [py] TEXT(8),
  [wb] TEXT(8)
);

-- Common voucher summaries; mc is not unique.
CREATE TABLE [zyGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [mc] TEXT(40),
  [py] TEXT(40),
  [wb] TEXT(40)
);

-- Month-end exchange rates, one row per currency.
CREATE TABLE [wbGL2] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [mc] TEXT(20) CHECK ([mc] <> ''),
  [year] SMALLINT DEFAULT 0,
  [m1] DOUBLE DEFAULT 0,
  [m2] DOUBLE DEFAULT 0,
  [m3] DOUBLE DEFAULT 0,
  [m4] DOUBLE DEFAULT 0,
  [m5] DOUBLE DEFAULT 0,
  [m6] DOUBLE DEFAULT 0,
  [m7] DOUBLE DEFAULT 0,
  [m8] DOUBLE DEFAULT 0,
  [m9] DOUBLE DEFAULT 0,
  [m10] DOUBLE DEFAULT 0,
  [m11] DOUBLE DEFAULT 0,
  [m12] DOUBLE DEFAULT 0,
  [bz] TEXT(20) CHECK ([bz] <> '')
);

-- Kept as shipped; no operation uses it.
CREATE TABLE [erGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [addDTime] TEXT(17) DEFAULT (strftime('%Y%m%d %H:%M:%S', 'now', 'localtime')),
  [no] TEXT(20),
  [mc] TEXT(50),
  [urMc] TEXT(8)
);

-- Kept as shipped; no operation uses it.
CREATE TABLE [noteGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [mc] TEXT(20),
  [xh] TEXT(8),
  [detail] TEXT(200),
  [addDTime] TEXT(17),
  [IsPrompt] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [promptDate] DATETIME,
  [promptToWho] BYTE DEFAULT 0
);

-- Kept as shipped; no operation uses it.
CREATE TABLE [prnGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [ztID] INTEGER DEFAULT 0,
  [LB] BYTE DEFAULT 0,
  [fName] TEXT(30) DEFAULT '楷体_GB2312',
  [fSize] SMALLINT DEFAULT 9,
  [fStyle] TEXT(10) DEFAULT '0000',
  [LMargin] SMALLINT DEFAULT 15,
  [TMargin] SMALLINT DEFAULT 5,
  [Orient] BYTE DEFAULT 0,
  [Double] BYTE DEFAULT 0,
  [ShtsPerPg] SMALLINT DEFAULT 2,
  [LnsPerPg] SMALLINT DEFAULT 5,
  [Pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 1,
  [bz] TEXT(20)
);
CREATE INDEX [prnGL_ztID] ON [prnGL] ([ztID]);

-- Kept as shipped; no operation uses it.
CREATE TABLE [sjGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [urMC] TEXT(8),
  [jrSJ] TEXT(17) DEFAULT (strftime('%Y%m%d %H:%M:%S', 'now', 'localtime')),
  [tcSJ] TEXT(17),
  [tcFS] TEXT(17),
  [Action] TEXT(50)
);

-- Month reports of period end between the month's commit and the report taking its name
-- in 报表/: report is the report's file name, staged the file written under a staged name
-- that is to take it (empty: the report goes). A row lives only until the files are in
-- place; the next start finishes what a killed run left.
CREATE TABLE [qmReportGL] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [ztID] INTEGER NOT NULL,
  [report] TEXT(100) NOT NULL,
  [staged] TEXT(100)
);

-- Shipped rows. The administrator's password hash is written when the file is made.
INSERT INTO urGL (bh, mc, xh, py, wb, mm, UseCode, IsAdmin, qx) VALUES ('1', '管理员', NULL, NULL, NULL, NULL, 0, 1, NULL);

INSERT INTO billGL (id, mc) VALUES (1, '其他');
INSERT INTO billGL (id, mc) VALUES (2, '现金支票');
INSERT INTO billGL (id, mc) VALUES (3, '转帐支票');
INSERT INTO billGL (id, mc) VALUES (4, '电汇');
INSERT INTO billGL (id, mc) VALUES (5, '信汇');
INSERT INTO billGL (id, mc) VALUES (6, '现金解款单');
INSERT INTO billGL (id, mc) VALUES (7, '进帐单');
INSERT INTO billGL (id, mc) VALUES (8, '银行本票');
INSERT INTO billGL (id, mc) VALUES (9, '银行汇票');
INSERT INTO billGL (id, mc) VALUES (10, '商业承兑汇票');
INSERT INTO billGL (id, mc) VALUES (11, '银行承兑汇票');

INSERT INTO zyGL (id, mc, py, wb) VALUES (1, '提取现金', 'tqxj', 'rbgq');
INSERT INTO zyGL (id, mc, py, wb) VALUES (2, '支付费用', 'zffy', 'fwxe');
INSERT INTO zyGL (id, mc, py, wb) VALUES (3, '发放工资', 'ffgz', 'vyau');
INSERT INTO zyGL (id, mc, py, wb) VALUES (4, '收回货款', 'shhk', 'nlwf');
INSERT INTO zyGL (id, mc, py, wb) VALUES (5, '销售产品', 'xscp', 'qwuk');
INSERT INTO zyGL (id, mc, py, wb) VALUES (6, '购材料', 'gcl', 'mso');
INSERT INTO zyGL (id, mc, py, wb) VALUES (7, '水电费', 'sdf', 'ijx');
INSERT INTO zyGL (id, mc, py, wb) VALUES (8, '生产耗用五金配件', 'schywj', 'tuaegq');
INSERT INTO zyGL (id, mc, py, wb) VALUES (9, '产成品入库', 'ccprk', 'udkty');
INSERT INTO zyGL (id, mc, py, wb) VALUES (10, '上缴地税', 'sjds', 'hxft');
INSERT INTO zyGL (id, mc, py, wb) VALUES (11, '上缴增值税', 'sjzzs', 'hxfwt');
INSERT INTO zyGL (id, mc, py, wb) VALUES (12, '开办费摊销', 'kbftx', 'glxrq');
INSERT INTO zyGL (id, mc, py, wb) VALUES (13, '计提工资', 'jtgz', 'yrau');
INSERT INTO zyGL (id, mc, py, wb) VALUES (14, '计提福利费', 'jtflf', 'yrptx');
INSERT INTO zyGL (id, mc, py, wb) VALUES (15, '计提职工教育经费', 'jtzgjy', 'yrbafy');
INSERT INTO zyGL (id, mc, py, wb) VALUES (16, '计提折旧', 'jtzj', 'yrrh');
INSERT INTO zyGL (id, mc, py, wb) VALUES (17, '支付货款', 'zfhk', 'fwwf');
INSERT INTO zyGL (id, mc, py, wb) VALUES (18, '现金存银行', 'xjcyx', 'gqdqt');
INSERT INTO zyGL (id, mc, py, wb) VALUES (19, '利息收入', 'lxsr', 'ttnt');
INSERT INTO zyGL (id, mc, py, wb) VALUES (20, '利息支出', 'lxzc', 'ttfb');
INSERT INTO zyGL (id, mc, py, wb) VALUES (21, '结转生产成本', 'jzsccb', 'xltuds');
INSERT INTO zyGL (id, mc, py, wb) VALUES (22, '结转销售成本', 'jzxscb', 'xlqwds');
INSERT INTO zyGL (id, mc, py, wb) VALUES (23, '结转制造费用', 'jzzzfy', 'xlrtxe');
INSERT INTO zyGL (id, mc, py, wb) VALUES (24, '结转本年利润', 'jzbnlr', 'xlspti');
