-- Every meter once, with the name it carries in its latest month, by name:
-- cod, the name (second column), the circuit, the PT/CT and the district.
SELECT C.COD AS cod, C.DEN_PT, C.TIP AS Tip, C.PT AS pt, C.DEN_C
FROM Contori C
WHERE C.An * 12 + C.Luna = (SELECT MAX(L.An * 12 + L.Luna) FROM Contori L WHERE L.COD = C.COD)
ORDER BY C.DEN_PT, C.COD;
