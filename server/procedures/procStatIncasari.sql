-- The receipts of each month of a year from associations (ASOC) and from
-- private customers (PRIV); a month collected from one class only still has
-- its row, labelled with its own month ("2024-3"), in month order.
-- Each side is summed by day first, as the date index gives the days, so
-- only a year's few hundred day rows are grouped again by month; the year's
-- bounds stand in the condition itself (joined from a table of bounds, the
-- days would be sorted again).
--@An int
WITH ad AS (SELECT Data, SUM(Suma) AS Suma FROM rulajasoc
            WHERE Data >= printf('%04d-01-01', @An) AND Data < printf('%04d-01-01', @An + 1) GROUP BY Data),
pd AS (SELECT Data, SUM(Suma) AS Suma FROM rulajpriv
       WHERE Data >= printf('%04d-01-01', @An) AND Data < printf('%04d-01-01', @An + 1) GROUP BY Data),
a AS (SELECT MONTH(Data) AS Luna, SUM(Suma) AS ASOC FROM ad GROUP BY MONTH(Data)),
p AS (SELECT MONTH(Data) AS Luna, SUM(Suma) AS PRIV FROM pd GROUP BY MONTH(Data)),
m AS (SELECT Luna FROM a UNION SELECT Luna FROM p)
SELECT printf('%d-%d', @An, m.Luna) AS Data, a.ASOC, p.PRIV
FROM m LEFT JOIN a ON a.Luna = m.Luna LEFT JOIN p ON p.Luna = m.Luna
ORDER BY m.Luna;
