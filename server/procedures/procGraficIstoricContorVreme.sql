-- A meter's months, oldest first, with the town's mean temperature of each
-- month (Null when none was recorded). The history window relies on the
-- positions (from 0): the period "m.yyyy" 0, COD 8, CONSUM_ABO 22, ORE_APA 23,
-- ORE_INC 24, NR_PERS 25, MP 26, CONS_PT2 27, COEF_GCH 28, COEF_GCMP 29 and
-- the heating figure GCAL_MP 36; TEMP_MEDIE comes after them.
--@codKET varchar(10)
SELECT CAST(C.Luna AS TEXT) || '.' || CAST(C.An AS TEXT) AS PERIOADA,
       C.Luna AS luna, C.An, C.PT, C.NIVEL, C.TIP, C.DEN_C, C.COEF_TRS1, C.COD,
       C.INDEX_V1, C.INDEX_N1, C.DEN_PT, C.INDEX_V2, C.INDEX_N2, C.INDEX_V3, C.INDEX_N3,
       C.COEF_TRS2, C.COEF_TRS3, C.M11, C.M12, C.M21, C.M22,
       C.CONSUM_ABO, C.ORE_APA, C.ORE_INC, C.NR_PERS, C.MP, C.CONS_PT2, C.COEF_GCH, C.COEF_GCMP,
       C.M31, C.M32,
       round(C.CONS_PT2 - C.CONSUM_ABO, 3) AS DIFERENTA,
       CASE WHEN C.CONS_PT2 > 0 THEN round((C.CONS_PT2 - C.CONSUM_ABO) * 100.0 / C.CONS_PT2, 2) END AS PIERDERI,
       CASE WHEN C.NR_PERS > 0 THEN round(C.CONSUM_ABO * 1.0 / C.NR_PERS, 6) END AS GCAL_PERS,
       round(C.ORE_APA / 24.0, 1) AS ZILE_APA,
       CASE WHEN C.MP > 0 THEN round(C.CONSUM_ABO / C.MP, 6) END AS GCAL_MP,
       T.TEMP_MEDIE
FROM Contori C
LEFT JOIN TemperaturiLunare T ON T.An = C.An AND T.Luna = C.Luna
WHERE C.COD = @codKET
ORDER BY C.An, C.Luna;
