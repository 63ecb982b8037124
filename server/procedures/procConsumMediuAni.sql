-- A meter's mean coefficient of each calendar month over its last @Ani years
-- of rows (the years ending with its latest month): hot water COEF_GCH,
-- heating COEF_GCMP; a month without a coefficient above 0 has a Null mean.
-- Always twelve rows, January first; the mean stands in the second column.
--@codKET int
--@Ani int = 3
WITH RECURSIVE Luni(Luna) AS (SELECT 1 UNION ALL SELECT Luna + 1 FROM Luni WHERE Luna < 12),
Ultima(Pana) AS (SELECT MAX(An * 12 + Luna) FROM Contori WHERE COD = @codKET),
Coef(Luna, Coef) AS (
    SELECT C.Luna, CASE WHEN C.TIP = 'ACM' THEN C.COEF_GCH ELSE C.COEF_GCMP END
    FROM Contori C, Ultima U
    WHERE C.COD = @codKET AND C.An * 12 + C.Luna > U.Pana - 12 * @Ani)
SELECT L.Luna,
       (SELECT round(AVG(Coef), 9) FROM Coef K WHERE K.Luna = L.Luna AND K.Coef > 0) AS COEF_MEDIU,
       (SELECT COUNT(*) FROM Coef K WHERE K.Luna = L.Luna AND K.Coef > 0) AS NR_LUNI
FROM Luni L
ORDER BY L.Luna;
