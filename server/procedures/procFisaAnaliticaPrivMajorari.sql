-- The penalties account sheet of a private customer: penalty invoices as
-- debits and penalty receipts as credits, the opening 'SOLD' row first on
-- the start date, then the movements of the period in date order.
--@cod varchar(20)
--@DataStart varchar(10)
--@DataStop varchar(10)
WITH a AS (SELECT CAST(@DataStart AS TEXT) AS s, CAST(@DataStop AS TEXT) AS t),
b AS (SELECT CAST(s AS INTEGER) AS sy, substr(s, instr(s, '-') + 1) AS sr,
             CAST(t AS INTEGER) AS ty, substr(t, instr(t, '-') + 1) AS tr FROM a),
p AS (SELECT CAST(@cod AS REAL) AS cod,
             printf('%04d-%02d-%02d', sy, CAST(sr AS INTEGER), CAST(substr(sr, instr(sr, '-') + 1) AS INTEGER)) AS start,
             printf('%04d-%02d-%02d', ty, CAST(tr AS INTEGER), CAST(substr(tr, instr(tr, '-') + 1) AS INTEGER)) AS stop
      FROM b),
-- Each file is read by the customer's code as a value: its own look-up,
-- not a scan joined to p.
m AS MATERIALIZED (
  SELECT cod_abon AS CodPart, data_fact AS Data_Doc, 'FCT' AS Tip_Doc, nr_fact AS Nr_Doc, penalit AS Debit, 0 AS S_Cred, 1 AS Tip
  FROM MajorariPriv...Sortcent WHERE cod_abon = (SELECT cod FROM p) AND penalit <> 0
  UNION ALL
  SELECT CodPart, Data_Doc, Tip_Doc, Nr_Doc, 0, SUM(s_deb), 2
  FROM MajorariPriv...Rulaj WHERE CodPart = (SELECT cod FROM p) GROUP BY Data_Doc, Nr_Doc, CodPart, Tip_Doc
),
-- Amounts before 1 July 2005 are old lei; each sum rounded as Jet rounds
-- (halves to even), Null when nothing precedes the start.
s AS (SELECT SUM(CASE WHEN Data_Doc < '2005-07-01' THEN Debit / 10000.0 ELSE Debit END) AS d,
             SUM(CASE WHEN Data_Doc < '2005-07-01' THEN S_Cred / 10000.0 ELSE S_Cred END) AS c
      FROM m, p WHERE Data_Doc < p.start),
r AS (SELECT d, c, d * 100 AS d100, c * 100 AS c100 FROM s),
sheet AS (
  SELECT CodPart, Data_Doc AS Data, Tip_Doc, Nr_Doc, Debit, S_Cred AS Credit, Tip
  FROM m, p WHERE Data_Doc >= p.start AND Data_Doc < p.stop
  UNION ALL
  SELECT 0, p.start, 'SOLD', 0,
         CASE WHEN abs(d100 - CAST(d100 AS INTEGER)) BETWEEN 0.4999999 AND 0.5000001
              THEN (CAST(d100 AS INTEGER) + (CAST(d100 AS INTEGER) % 2) * (CASE WHEN d100 < 0 THEN -1 ELSE 1 END)) / 100.0
              ELSE round(d, 2) END,
         CASE WHEN abs(c100 - CAST(c100 AS INTEGER)) BETWEEN 0.4999999 AND 0.5000001
              THEN (CAST(c100 AS INTEGER) + (CAST(c100 AS INTEGER) % 2) * (CASE WHEN c100 < 0 THEN -1 ELSE 1 END)) / 100.0
              ELSE round(c, 2) END,
         0
  FROM r, p
)
SELECT YEAR(Data) AS An, MONTH(Data) AS Luna, CodPart, Data, Tip_Doc, Nr_Doc, Debit, Credit, Tip
FROM sheet ORDER BY Data, Tip;
