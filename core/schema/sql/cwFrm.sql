-- cwFrm.mdb: the accounting systems offered when an account set is created, with their templates.
-- Tables, defaults, required flags, indexes and shipped rows, in the SQL the database
-- layer runs: it gives text columns the collation GBK and adds the CHECKs that refuse
-- what the old files refused (TEXT(n) longer than n characters; SMALLINT outside 16 bits,
-- BYTE outside 0..255, INTEGER outside 32 bits; text that is no number in a numeric
-- column). Booleans are 0/1 and never Null: an omitted or Null value becomes the default.
-- AutoNumber columns are INTEGER PRIMARY KEY AUTOINCREMENT: an id is never handed out
-- twice. Identifiers go in [brackets] ("..." is a text literal here). Every statement
-- ends with a semicolon at the end of a line.

-- Accounting systems; zdbh 0 in the other template tables stands for every system.
CREATE TABLE [zdGL0] (
  [zdbh] BYTE DEFAULT 0,
  [mc] TEXT(50) NOT NULL,
  [zdLX] SMALLINT DEFAULT 0,
  [xh] TEXT(8),
  [kjgs] TEXT(8) NOT NULL,
  [bbXls] TEXT(100),
  [bz] TEXT(20),
  [memo] TEXT(200)
);
CREATE UNIQUE INDEX [zdGL0_zdbh] ON [zdGL0] ([zdbh]);

-- Template charts of accounts.
CREATE TABLE [kjkmGL0] (
  [zdbh] BYTE DEFAULT 0,
  [dm] TEXT(20) NOT NULL,
  [mc] TEXT(30) NOT NULL,
  [py] TEXT(30),
  [wb] TEXT(30),
  [jc] BYTE DEFAULT 0,
  [mj] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [lb] BYTE DEFAULT 0,
  [fx] BYTE DEFAULT 0,
  [sx] BYTE DEFAULT 0,
  [hb] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [dj] BYTE DEFAULT 0,
  [bz] TEXT(20)
);

-- Template auxiliary subjects.
CREATE TABLE [fzkmGL0] (
  [zdbh] BYTE DEFAULT 0,
  [bh] BYTE DEFAULT 0,
  [mc] TEXT(50) NOT NULL,
  [sx] BYTE DEFAULT 0,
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
  [bz] TEXT(20)
);

-- Period-end rule templates.
CREATE TABLE [pzautoMcGL2_0] (
  [zdbh] BYTE DEFAULT 0,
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
CREATE INDEX [pzautoMcGL2_0_zdbh] ON [pzautoMcGL2_0] ([zdbh]);

CREATE TABLE [pzautoDyGL2_0] (
  [zdbh] BYTE DEFAULT 0,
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
CREATE INDEX [pzautoDyGL2_0_zdbh] ON [pzautoDyGL2_0] ([zdbh]);

CREATE TABLE [pzautoMcGL2_1_0] (
  [zdbh] BYTE DEFAULT 0,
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
CREATE INDEX [pzautoMcGL2_1_0_zdbh] ON [pzautoMcGL2_1_0] ([zdbh]);
CREATE INDEX [pzautoMcGL2_1_0_num_fetchMode] ON [pzautoMcGL2_1_0] ([num_fetchMode]);
CREATE INDEX [pzautoMcGL2_1_0_num_neg_is_0] ON [pzautoMcGL2_1_0] ([num_neg_is_0]);
CREATE INDEX [pzautoMcGL2_1_0_num_calcMode] ON [pzautoMcGL2_1_0] ([num_calcMode]);
CREATE INDEX [pzautoMcGL2_1_0_num_p1] ON [pzautoMcGL2_1_0] ([num_p1]);
CREATE INDEX [pzautoMcGL2_1_0_num_p2] ON [pzautoMcGL2_1_0] ([num_p2]);
CREATE INDEX [pzautoMcGL2_1_0_num_p3] ON [pzautoMcGL2_1_0] ([num_p3]);
CREATE INDEX [pzautoMcGL2_1_0_num_p4] ON [pzautoMcGL2_1_0] ([num_p4]);
CREATE INDEX [pzautoMcGL2_1_0_num_p5] ON [pzautoMcGL2_1_0] ([num_p5]);
CREATE INDEX [pzautoMcGL2_1_0_num_r1] ON [pzautoMcGL2_1_0] ([num_r1]);
CREATE INDEX [pzautoMcGL2_1_0_num_r2] ON [pzautoMcGL2_1_0] ([num_r2]);
CREATE INDEX [pzautoMcGL2_1_0_num_r3] ON [pzautoMcGL2_1_0] ([num_r3]);
CREATE INDEX [pzautoMcGL2_1_0_num_r4] ON [pzautoMcGL2_1_0] ([num_r4]);
CREATE INDEX [pzautoMcGL2_1_0_num_r5] ON [pzautoMcGL2_1_0] ([num_r5]);
CREATE INDEX [pzautoMcGL2_1_0_num_roundTo] ON [pzautoMcGL2_1_0] ([num_roundTo]);

-- Budget-entry rule templates.
CREATE TABLE [pz2pzMcGL0] (
  [zdbh] BYTE DEFAULT 0,
  [bh] SMALLINT DEFAULT 0,
  [xh] SMALLINT DEFAULT 0,
  [addMode] SMALLINT DEFAULT 0,
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [zy0] TEXT(40),
  [py] TEXT(20),
  [wb] TEXT(20),
  [zy_yes1] TEXT(10),
  [zy_yes2] TEXT(10),
  [zy_no] TEXT(10),
  [bz] TEXT(20)
);

CREATE TABLE [pz2pzDyGL0] (
  [zdbh] BYTE DEFAULT 0,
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

-- Report tables of older versions, empty.
CREATE TABLE [bbmcGL0] (
  [zdbh] BYTE,
  [bh] BYTE,
  [mc] TEXT(20) NOT NULL,
  [xh] TEXT(8),
  [py] TEXT(8),
  [wb] TEXT(8),
  [pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  [bz] TEXT(20)
);

CREATE TABLE [bbdyGL0] (
  [zdbh] BYTE,
  [bh] BYTE DEFAULT 0,
  [row] SMALLINT DEFAULT 0,
  [col] SMALLINT DEFAULT 0,
  [formula] TEXT(250),
  [frame] BYTE DEFAULT 0,
  [fontName] TEXT(40),
  [fontStyle] TEXT(4) DEFAULT '0000',
  [fontSize] TEXT(10)
);

-- The accounting systems, in display order. memo comes with the template data
-- (data/templates/zdGL0.tsv); bbXls keeps the stored name, the workbook itself is
-- bbdy_zd<zdbh>.xlsx.
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (51, '小企业会计准则(小规模、一般)', 0, '0001', '433333', 'bbdy_zd51.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (1, '   企业会计准则(小规模、一般)', 0, '0002', '433333', 'bbdy_zd1.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (55, '个体工商户', 0, '0003', '433333', 'bbdy_zd55.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (41, '政府会计制度', 1, '0005', '42222222', 'bbdy_zd41.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (6, ' 民间非盈利组织', 0, '0025', '42222222', 'bbdy_zd6.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (7, ' 村集体经济组织', 0, '0030', '32222222', 'bbdy_zd7.xls', '科目代码8级,最长17位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (31, '农民专业合作社', 0, '0032', '32222222', 'bbdy_zd31.xls', '科目代码8级,最长17位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (9, ' 工会', 0, '0040', '32222222', 'bbdy_zd9.xls', '科目代码8级,最长17位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (10, '房地产开发企业', 0, '0051', '333333', 'bbdy_zd10.xls', '科目代码6级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (14, '施工企业', 0, '0055', '433333', 'bbdy_zd14.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (12, '旅游、饮食服务业', 0, '0060', '333333', 'bbdy_zd12.xls', '科目代码6级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (16, '保险中介公司', 0, '0065', '433333', 'bbdy_zd16.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (18, '担保企业', 0, '0070', '433333', 'bbdy_zd18.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (19, '小额贷款公司', 0, '0072', '433333', 'bbdy_zd19.xls', '科目代码6级,最长19位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (27, '食堂', 0, '0075', '32222222', 'bbdy_zd27.xls', '科目代码8级,最长17位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (24, '行政单位（2014年起启用）', 0, '9005', '42222222', 'bbdy_zd24.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (25, '事业单位（2013年起启用）', 0, '9006', '42222222', 'bbdy_zd25.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (28, '中小学校（2014年起启用）', 0, '9035', '42222222', 'bbdy_zd28.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (20, '医院', 0, '9081', '42222222', 'bbdy_zd20.xls', '科目代码8级,最长18位', NULL);
INSERT INTO zdGL0 (zdbh, mc, zdLX, xh, kjgs, bbXls, bz, memo) VALUES (22, '基层卫生医疗机构', 0, '9082', '333333', 'bbdy_zd22.xls', '科目代码6级,最长18位', NULL);
