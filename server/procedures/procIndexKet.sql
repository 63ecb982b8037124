-- A meter's index readings of a billing month (the month linked server
-- Ian2024): the three circuits' old and new readings first, then the marks
-- M11, M12, M21, M22 of the first four, the transformation coefficients and
-- the meter. @codContor arrives in single quote marks ('12345').
--@codContor varchar(64)
--@TableOrViewName varchar(128)
SELECT INDEX_V1, INDEX_N1, INDEX_V2, INDEX_N2, INDEX_V3, INDEX_N3,
       M11, M12, M21, M22, COEF_TRS1, COEF_TRS2, COEF_TRS3, Cod, DEN_PT, DEN_C
FROM {table @TableOrViewName...coef}
WHERE CAST(Cod AS TEXT) = trim(@codContor, '''') OR Cod = trim(@codContor, '''');
