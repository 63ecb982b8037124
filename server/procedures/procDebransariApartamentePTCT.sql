-- The disconnections per association, by sector and first PT/CT: the flats
-- and SET of its staircases in the block register, the count, SET and
-- persons of its dossiers, and the flats still connected (never below 0).
-- An association without staircases in the register is left out.
SELECT A.SECTOR AS SECTOR, A.PT1 AS COD_PT, P.Denumire AS DEN_PT, A.COD AS COD_ASOC, A.DENUMIRE AS DEN_ASOC,
       B.NrAp AS APART_INIT, COALESCE(M.Nr, 0) AS APART_DEBR, max(B.NrAp - COALESCE(M.Nr, 0), 0) AS APART_RAMASE,
       B.SetInit AS SET_INIT, COALESCE(M.Mp, 0) AS SET_DEBR, COALESCE(M.Pers, 0) AS PERS_DEBR
FROM JetNomenclatoare...NomAsoc AS A
INNER JOIN (SELECT COD_ASOC, SUM(NR_AP) AS NrAp, SUM("SET") AS SetInit FROM nombloc GROUP BY COD_ASOC) AS B
        ON B.COD_ASOC = A.COD
LEFT JOIN (SELECT cod, COUNT(*) AS Nr, SUM(mp) AS Mp, SUM(pers) AS Pers FROM jetmicro...Microc GROUP BY cod) AS M
       ON M.cod = A.COD
LEFT JOIN nomptct AS P ON P.cod = A.PT1
ORDER BY A.SECTOR, A.PT1, A.COD;
