-- For each year in which flats left the heating, their number, area and
-- persons, oldest year first; dossiers without a date are left out.
SELECT YEAR(T1.DataScazut) AS An, COUNT(T1.cod) AS NrDebransari,
       SUM(T1.Mp) AS MpDebransari, SUM(T1.Pers) AS PersDebransari
FROM jetmicro...Microc T1
WHERE T1.DataScazut IS NOT NULL
GROUP BY YEAR(T1.DataScazut)
ORDER BY 1;
