-- Every meter once, with the name it carries in its latest month, by name:
-- cod, the name (second column), the circuit, the PT/CT and the district.
-- The meters are walked through the key one code at a time, and each one's
-- latest month is a seek into the index of its months, so the list costs a
-- few look-ups per meter, not a read of every month.
WITH RECURSIVE Coduri(COD) AS (
    SELECT MIN(COD) FROM Contori
    UNION ALL
    SELECT (SELECT MIN(K.COD) FROM Contori K WHERE K.COD > Coduri.COD) FROM Coduri WHERE Coduri.COD IS NOT NULL)
SELECT C.COD AS cod, C.DEN_PT, C.TIP AS Tip, C.PT AS pt, C.DEN_C
FROM Coduri M
JOIN Contori C
  ON C.COD = M.COD
 AND C.An * 12 + C.Luna = (SELECT MAX(L.An * 12 + L.Luna) FROM Contori L WHERE L.COD = M.COD)
ORDER BY C.DEN_PT, C.COD;
