-- Every meter once, with the name it carries in its latest month, by name:
-- cod, the name (second column), the circuit, the PT/CT and the district.
-- The latest month of all meters comes from one grouped pass, not a look-up
-- per row.
SELECT C.COD AS cod, C.DEN_PT, C.TIP AS Tip, C.PT AS pt, C.DEN_C
FROM Contori C
JOIN (SELECT COD, MAX(An * 12 + Luna) AS Ultima FROM Contori GROUP BY COD) L
  ON L.COD = C.COD AND C.An * 12 + C.Luna = L.Ultima
ORDER BY C.DEN_PT, C.COD;
