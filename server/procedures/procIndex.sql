-- A meter's readings of a month: the three registers' old and new indices,
-- their coefficients and the marks of doubtful readings. No row for a month
-- without reading. Month before year, as the callers send them.
--@codKET int
--@Luna int
--@An int
SELECT INDEX_V1, INDEX_V2, INDEX_V3, INDEX_N1, INDEX_N2, INDEX_N3,
       COEF_TRS1, COEF_TRS2, COEF_TRS3, M11, M12, M21, M22, M31, M32, COD, An, Luna
FROM Contori
WHERE COD = @codKET AND An = @An AND Luna = @Luna AND INDEX_N1 IS NOT NULL;
